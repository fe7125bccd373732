// Sessions: login outcomes, the token that a newer login replaces, the id that
// must belong to the token, suspension and the password change.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QElapsedTimer>
#include <QTest>

using namespace sandboxtest;
using Pairs = SandboxFixture::Pairs;

// Signs in to a running sandbox server and checks which sessions it goes on accepting. The client
// chooses the token (sequence) at login, the server stores it with the account, and later commands
// must present it, mostly together with the account id. Each test function and data row gets its
// own server start from init(), so a test can replace tokens, suspend the account or change the
// password without disturbing the next. Sessions are plain values held by the tests, which lets
// them replay an old one or mix the fields of two.
class TestSandboxSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void demoAccountSignsIn();
    void loginOutcomes_data();
    void loginOutcomes();
    void loginNeedsEveryKey();
    void staleTokenIsRefused_data();
    void staleTokenIsRefused();
    void staleTokenChangesNothing();
    void idMustBelongToToken();
    void tokenTakenOverByAnotherAccount();
    void suspensionEndsSession();
    void passwordChange();
    void checkUpdatesNeedsNoSession();
    void passwordGuessingIsSlowedDown();

private:
    SandboxFixture m_sandbox;
};

// Starts the server without signing in, because the logins themselves are under test.
void TestSandboxSession::init()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestSandboxSession::cleanup()
{
    m_sandbox.stop();
}

// Passes its own token so that it can be compared with the one the server keeps. The balance
// request then shows that the stored token opens a session.
void TestSandboxSession::demoAccountSignsIn()
{
    const QByteArray token = SandboxFixture::randomToken();
    const SandboxFixture::Session session =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"), token);
    QCOMPARE(session.code, QByteArray("E_OK"));
    QCOMPARE(session.id, QByteArray::number(SandboxFixture::demoAccountId));
    QCOMPARE(
        m_sandbox.account(QStringLiteral("demo")).value(QStringLiteral("session_token")).toString(),
        QString::fromLatin1(token));
    // Records follow the code on their own line with tab-separated fields; the new account has 500
    // messages and no broadcasts yet.
    QCOMPARE(m_sandbox.send(session, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n500\t0\ttrue"));
}

void TestSandboxSession::loginOutcomes_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("suspend");
    QTest::addColumn<QByteArray>("code");

    // A plain literal is stored as a QString in a row, which fits the first two columns. The code
    // column is a QByteArray and needs the explicit type, or the fetch would fail on a type
    // mismatch.
    QTest::newRow("right") << "demo"
                           << "demo" << false << QByteArray("E_OK");
    QTest::newRow("login ignores case") << "DeMo"
                                        << "demo" << false << QByteArray("E_OK");
    // The login ignores case, the password does not.
    QTest::newRow("wrong password") << "demo"
                                    << "Demo" << false << QByteArray("E_PASSWORD");
    QTest::newRow("empty password") << "demo"
                                    << "" << false << QByteArray("E_PASSWORD");
    // Same code as for a wrong password, so the answer does not tell which logins exist.
    QTest::newRow("unknown login") << "nobody"
                                   << "demo" << false << QByteArray("E_PASSWORD");
    // Suspension is reported only once the password has matched, as this row and the next show
    // together.
    QTest::newRow("suspended") << "demo"
                               << "demo" << true << QByteArray("E_SUSPENDED");
    // A suspended account does not tell a stranger that the login exists.
    QTest::newRow("suspended, wrong password") << "demo"
                                               << "x" << true << QByteArray("E_PASSWORD");
}

// Checks the answer and its side effect: a login stores its token if it succeeds and leaves the
// account alone if it is refused.
void TestSandboxSession::loginOutcomes()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, suspend);
    QFETCH(QByteArray, code);
    if (suspend) {
        SandboxFixture::AccountFields fields;
        fields.suspended = true;
        QVERIFY(m_sandbox.setAccount(QStringLiteral("demo"), fields));
    }
    const SandboxFixture::Session session = m_sandbox.signIn(login, password);
    QCOMPARE(session.code, code);
    // Reads the demo account in all rows, also for the unknown login, where the token must not end
    // up either. For refused logins the comparison needs session.sequence to hold the token that
    // was sent.
    const bool tokenStored = m_sandbox.account(QStringLiteral("demo"))
                                 .value(QStringLiteral("session_token"))
                                 .toString() == QString::fromLatin1(session.sequence);
    QCOMPARE(tokenStored, code == "E_OK");
}

// Builds the body by hand to leave out or empty the token. Both count as a missing key.
void TestSandboxSession::loginNeedsEveryKey()
{
    const QByteArray answer = m_sandbox.post(
        QStringLiteral("login"),
        SandboxFixture::commandBody({{"login", "demo"}, {"password", "demo"}, {"version", "1"}}));
    QCOMPARE(code(answer), QByteArray("E_PARAM"));
    // The refusal names the key that is missing, which is why the code is taken from the answer
    // with code() instead of comparing all of it.
    QVERIFY(answer.contains("sequence"));
    QCOMPARE(
        code(m_sandbox.post(
            QStringLiteral("login"),
            SandboxFixture::commandBody(
                {{"login", "demo"}, {"password", "demo"}, {"sequence", ""}, {"version", "1"}}))),
        QByteArray("E_PARAM"));
}

// One row for each command that needs a session. The pairs must form a request the server accepts,
// with ids that exist in the demo data, because the same request is sent again with the valid
// token and has to succeed there. A new command that needs a session belongs here as well.
void TestSandboxSession::staleTokenIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withId");
    QTest::addColumn<Pairs>("pairs");

    QTest::newRow("get_balance") << "get_balance" << true << Pairs{};
    // Rows with withId false are commands whose request carries the token without the account id.
    QTest::newRow("get_country") << "get_country" << false << Pairs{};
    QTest::newRow("get_groups") << "get_groups" << true << Pairs{};
    QTest::newRow("get_contacts") << "get_contacts" << true << Pairs{};
    QTest::newRow("get_replies") << "get_replies" << true << Pairs{{"all", "1"}};
    QTest::newRow("exdata") << "exdata" << false << Pairs{};
    QTest::newRow("exdata_save") << "exdata_save" << true
                                 << Pairs{{"forward_replies", "1"},
                                          {"replies_number", "123"},
                                          {"incoming_all", "1"},
                                          {"email_on_response", "1"}};
    QTest::newRow("banner") << "banner" << false << Pairs{{"banner_id", "-1"}};
    QTest::newRow("send_sms") << "send_sms" << true
                              << Pairs{{"recipients", "1001"}, {"from", "demo"}, {"text", "hi"}};
    QTest::newRow("add_contact") << "add_contact" << true
                                 << Pairs{{"group_id", "0"},
                                          {"name", "X"},
                                          {"tel", "1"},
                                          {"country", "183"},
                                          {"block", "0"}};
    QTest::newRow("edit_contact") << "edit_contact" << true
                                  << Pairs{{"name", "X"},  {"group_id", "0"},
                                           {"tel", "1"},   {"country", "183"},
                                           {"block", "0"}, {"contact_id", "1001"}};
    // Ids are sent as a list in which each entry ends with a comma, even when there is just one.
    QTest::newRow("del_contact") << "del_contact" << true << Pairs{{"contact_id", "1001,"}};
    QTest::newRow("add_group") << "add_group" << true
                               << Pairs{{"group_name", "G"}, {"parent", "0"}};
    QTest::newRow("edit_group") << "edit_group" << true
                                << Pairs{{"group_name", "G"}, {"id_group", "101"}, {"parent", "0"}};
    QTest::newRow("del_group") << "del_group" << true << Pairs{{"group_id", "0"}};
    QTest::newRow("move_contact") << "move_contact" << true
                                  << Pairs{{"contact_id", "1001,"}, {"new_group_id", "0"}};
    QTest::newRow("move_group") << "move_group" << true
                                << Pairs{{"group_id", "102,"}, {"new_group_id", "0"}};
    QTest::newRow("edit_user") << "edit_user" << true
                               << Pairs{{"password", "demo"}, {"newpsw", "new"}};
}

// Sends the same command with the replaced token and then with the current one. The second answer
// proves that the first refusal was due to the token and not to a malformed request.
void TestSandboxSession::staleTokenIsRefused()
{
    QFETCH(QString, command);
    QFETCH(bool, withId);
    QFETCH(Pairs, pairs);
    const SandboxFixture::Session first =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    const SandboxFixture::Session second =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(first.isValid() && second.isValid());
    // Equal tokens would leave the first session valid and make the test pointless.
    QVERIFY(first.sequence != second.sequence);

    // Puts the keys in the order id, sequence, then the command's own. Both sessions belong to
    // demo and have the same id, so the two bodies differ in the token alone.
    const auto body = [&](const SandboxFixture::Session &session) {
        Pairs all{{"sequence", session.sequence}};
        if (withId)
            all.prepend({"id", session.id});
        return SandboxFixture::commandBody(all + pairs);
    };
    // The refusal is the bare code, with no further lines.
    QCOMPARE(m_sandbox.post(command, body(first)), QByteArray("E_SEQUENCE"));
    QCOMPARE(code(m_sandbox.post(command, body(second))), QByteArray("E_OK"));
}

// A refusal code alone would not show that the command had no effect. This test sends a deletion
// and a charged message with the old token, then compares the state as the valid session sees it.
void TestSandboxSession::staleTokenChangesNothing()
{
    const SandboxFixture::Session first =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    const SandboxFixture::Session second =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    const QByteArray groupsBefore = m_sandbox.send(second, QStringLiteral("get_groups"));
    // The old session goes through send() here, which puts its outdated token into the request.
    QCOMPARE(m_sandbox.send(first, QStringLiteral("del_group"), {{"group_id", "0"}}),
             QByteArray("E_SEQUENCE"));
    QCOMPARE(m_sandbox.send(first, QStringLiteral("send_sms"),
                            {{"recipients", "1001"}, {"from", "demo"}, {"text", "hi"}}),
             QByteArray("E_SEQUENCE"));
    QCOMPARE(m_sandbox.send(second, QStringLiteral("get_groups")), groupsBefore);
    // An unchanged 500 and an empty message list together show that the refused sending was
    // neither charged nor stored.
    QCOMPARE(m_sandbox.send(second, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n500\t0\ttrue"));
    QVERIFY(m_sandbox.sentMessages(QStringLiteral("demo")).isEmpty());
}

// A valid token and a valid id are not enough when they come from different accounts; otherwise a
// user could reach another account's data by changing the id.
void TestSandboxSession::idMustBelongToToken()
{
    QVERIFY(m_sandbox.createAccount(QStringLiteral("alice"), QStringLiteral("secret")) > 0);
    const SandboxFixture::Session demo =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    SandboxFixture::Session alice =
        m_sandbox.signIn(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(alice.isValid());
    QVERIFY(alice.id != demo.id);
    SandboxFixture::Session mixed = alice;
    mixed.id = demo.id; // alice's token with demo's id
    QCOMPARE(m_sandbox.send(mixed, QStringLiteral("get_contacts")), QByteArray("E_SEQUENCE"));
    // A new account has no contacts, so the answer is the code alone. Demo has some, hence code()
    // on the next request. Both sessions still work after the mixed request.
    QCOMPARE(m_sandbox.send(alice, QStringLiteral("get_contacts")), QByteArray("E_OK"));
    QCOMPARE(code(m_sandbox.send(demo, QStringLiteral("get_contacts"))), QByteArray("E_OK"));
}

// Both accounts sign in with the same token. A token belongs to one account at a time, so the
// later login takes it from demo, whose session ends although demo never signed in again.
void TestSandboxSession::tokenTakenOverByAnotherAccount()
{
    QVERIFY(m_sandbox.createAccount(QStringLiteral("alice"), QStringLiteral("secret")) > 0);
    const QByteArray token = SandboxFixture::randomToken();
    const SandboxFixture::Session demo =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"), token);
    const SandboxFixture::Session alice =
        m_sandbox.signIn(QStringLiteral("alice"), QStringLiteral("secret"), token);
    // isValid() tells how the login went at the time, not whether the session still holds; demo
    // passes here and is refused on the next request.
    QVERIFY(demo.isValid() && alice.isValid());
    QCOMPARE(m_sandbox.send(demo, QStringLiteral("get_balance")), QByteArray("E_SEQUENCE"));
    QCOMPARE(code(m_sandbox.send(alice, QStringLiteral("get_balance"))), QByteArray("E_OK"));
}

void TestSandboxSession::suspensionEndsSession()
{
    const SandboxFixture::Session session =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    SandboxFixture::AccountFields fields;
    fields.suspended = true;
    QVERIFY(m_sandbox.setAccount(QStringLiteral("demo"), fields));
    // A suspended account gets its own code, not the one for an outdated token, so a client can
    // tell the two apart.
    QCOMPARE(m_sandbox.send(session, QStringLiteral("get_balance")), QByteArray("E_SUSPENDED"));
    fields.suspended = false;
    QVERIFY(m_sandbox.setAccount(QStringLiteral("demo"), fields));
    // Suspension blocks the session without discarding its token: once it is lifted, the same
    // session works again without a new login.
    QCOMPARE(code(m_sandbox.send(session, QStringLiteral("get_balance"))), QByteArray("E_OK"));
}

// Covers a refused change first and an accepted one second, each followed by logins that show
// which password is in force.
void TestSandboxSession::passwordChange()
{
    const SandboxFixture::Session session =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QCOMPARE(m_sandbox.send(session, QStringLiteral("edit_user"),
                            {{"password", "wrong"}, {"newpsw", "n3w pass"}}),
             QByteArray("E_PASSWORD"));
    // Had the refused change been stored after all, this login would succeed.
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("n3w pass")).code,
             QByteArray("E_PASSWORD"));

    // Signing in with the old password proves that it still holds, and gives a session for the
    // second change.
    const SandboxFixture::Session current =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    // Not trimmed: the blanks are part of the new password.
    QCOMPARE(m_sandbox.send(current, QStringLiteral("edit_user"),
                            {{"password", "demo"}, {"newpsw", " n3w pass "}}),
             QByteArray("E_OK"));
    // The change leaves the open session valid; the new password matters from the next login on.
    QCOMPARE(code(m_sandbox.send(current, QStringLiteral("get_balance"))), QByteArray("E_OK"));
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo")).code,
             QByteArray("E_PASSWORD"));
    // The same password without its blanks must fail, which shows that the server kept them.
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("n3w pass")).code,
             QByteArray("E_PASSWORD"));
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral(" n3w pass ")).code,
             QByteArray("E_OK"));
}

// Unlike login, which refuses an empty sequence, this command answers normally. E_NO means that
// there is no newer version, not that the request was refused.
void TestSandboxSession::checkUpdatesNeedsNoSession()
{
    // The first check of a process carries empty id and sequence.
    QCOMPARE(m_sandbox.post(QStringLiteral("check_updates"),
                            SandboxFixture::commandBody(
                                {{"id", ""}, {"sequence", ""}, {"version", "1.0.0.0"}})),
             QByteArray("E_NO"));
}

void TestSandboxSession::passwordGuessingIsSlowedDown()
{
    // These five wrong passwords are answered without the delay and use up the free tries, so they
    // are not timed.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("guess")).code,
                 QByteArray("E_PASSWORD"));
    // From the sixth wrong password on, each try waits its turn: 250 ms, 250 ms,
    // 500 ms, ... doubling up to 8 s. The answers look like any wrong password.
    QElapsedTimer elapsed;
    // Started after the free tries, so that the measured time covers the delayed ones alone.
    elapsed.start();
    // Written in capitals on purpose: the tries must count for the same login, or changing the
    // case would get round the delay.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_sandbox.signIn(QStringLiteral("DEMO"), QStringLiteral("guess")).code,
                 QByteArray("E_PASSWORD"));
    // The three waits add up to 250 + 250 + 500 = 1000 ms; the bound of 900 leaves some room for
    // timer inaccuracy. There is no upper bound, so a slow machine does not fail the test.
    QVERIFY2(elapsed.elapsed() >= 900, qPrintable(QString::number(elapsed.elapsed())));
    // The right password still signs in, after its turn, and ends the slow-down.
    const SandboxFixture::Session session =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QCOMPARE(session.code, QByteArray("E_OK"));
    QCOMPARE(m_sandbox.send(session, QStringLiteral("get_balance")).left(4), QByteArray("E_OK"));
    // Another login was never slowed down.
    QCOMPARE(m_sandbox.signIn(QStringLiteral("nobody"), QStringLiteral("x")).code,
             QByteArray("E_PASSWORD"));
}

QTEST_GUILESS_MAIN(TestSandboxSession)
#include "tst_sandboxsession.moc"
