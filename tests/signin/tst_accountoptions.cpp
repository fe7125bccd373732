// The account options against a real ovik-sandbox: nothing sent while nothing
// changed, the number compared as text, the wire form of "exdata_save", the notice
// of each result, and the options of another account after a new sign-in.

#include "core/session.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "signin/accountoptions.h"
#include "support/wiredclient.h"

#include <QTest>

#include <memory>

namespace {
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);

// The keys of a request body in order, with their decoded values.
QList<std::pair<QString, QString>> pairsOf(const QByteArray &body, const CodePage &codePage)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QByteArray &pair : body.split('&')) {
        // Splits at the first '=' because Base64 padding can add more: "id=MQ==" gives the key
        // "id" and the value "MQ==", which decodes to "1". A pair without '=' is not handled, so
        // the body has to be well formed.
        const qsizetype equals = pair.indexOf('=');
        pairs.append({QString::fromLatin1(pair.first(equals)),
                      codePage.decodeBase64(pair.sliced(equals + 1))});
    }
    return pairs;
}
} // namespace

class TestAccountOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unchangedSendsNothing();
    void numberComparedAsText();
    void changedBackSendsNothing();
    void wireForm();
    void results_data();
    void results();
    void otherAccountAfterNewSignIn();
    void failedReloadLeavesNoOptions();

private:
    // The sandbox is started once and serves all tests of this class, so what one test forces or
    // stores stays until init() resets it.
    SandboxFixture m_sandbox;
    std::unique_ptr<WiredClient> m_client;
    std::unique_ptr<AccountOptions> m_options;
    // Stands in for the window that owns the notices; the tests only compare its address.
    QObject m_mainWindow;
};

void TestAccountOptions::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestAccountOptions::init()
{
    // results() forces answers, and one left over would otherwise reach the next test's requests.
    QVERIFY(m_sandbox.clearForced());
    SandboxFixture::AccountFields fields;
    // The starting point for every test: true, "123", false, true. It is set before the sign-in,
    // and the tests change single values against it.
    fields.forwardReplies = true;
    fields.repliesNumber = QStringLiteral("123");
    fields.incomingAll = false;
    fields.emailOnResponse = true;
    QVERIFY(m_sandbox.setAccount(demo, fields));
    m_client = std::make_unique<WiredClient>(&m_sandbox);
    QCOMPARE(m_client->signInAsDemo(&m_mainWindow), QString(ResultCode::OK));
    m_options =
        std::make_unique<AccountOptions>(m_client->session, *m_client->channel, m_client->feedback);
    // The main window reads the options once it is made; the same answer here.
    m_options->ReloadAccountExtData();
    QCOMPARE(m_client->session.AccountExtData.repliesNumber, QStringLiteral("123"));
    m_options->FillAccountOptions();
    // The sign-in and the reading have left calls and requests behind; with both logs emptied, the
    // tests can expect them to hold nothing but their own.
    m_client->feedback.calls.clear();
    QVERIFY(m_sandbox.clearRequests());
}

void TestAccountOptions::cleanup()
{
    // The options were built on the client's session, channel and feedback, so they have to go
    // first.
    m_options.reset();
    m_client.reset();
}

void TestAccountOptions::unchangedSendsNothing()
{
    QVERIFY(!m_options->changed());
    // An empty result means that no request was made, which sets it apart from the E_OK of an
    // accepted save.
    QCOMPARE(m_options->SaveAccountExtData(&m_mainWindow), QString());
    // Clicking a box twice ends where it started.
    m_options->setIncomingAll(true);
    m_options->setIncomingAll(false);
    QCOMPARE(m_options->SaveAccountExtData(&m_mainWindow), QString());
    QVERIFY(m_sandbox.requests().isEmpty());
    QVERIFY(m_client->feedback.calls.isEmpty());
}

void TestAccountOptions::numberComparedAsText()
{
    // "0123" and "123" are the same number but different texts, so this has to count as a change.
    m_options->setRepliesNumber(QStringLiteral("0123"));
    QVERIFY(m_options->changed());
    QCOMPARE(m_options->SaveAccountExtData(&m_mainWindow), QString(ResultCode::OK));
    QCOMPARE(m_sandbox.requests(QStringLiteral("exdata_save")).size(), 1);
    // The service keeps the number as a string, so the leading zero is still there.
    QCOMPARE(m_sandbox.account(demo).value(QStringLiteral("replies_number")).toString(),
             QStringLiteral("0123"));
    // An accepted save moves the new value into the session, and that is why the next save finds
    // no difference.
    QCOMPARE(m_client->session.AccountExtData.repliesNumber, QStringLiteral("0123"));
    QVERIFY(m_client->feedback.notices.isEmpty());
    // What the service now holds is not sent again.
    QCOMPARE(m_options->SaveAccountExtData(&m_mainWindow), QString());
    QCOMPARE(m_sandbox.requests(QStringLiteral("exdata_save")).size(), 1);
}

void TestAccountOptions::changedBackSendsNothing()
{
    m_options->setRepliesNumber(QStringLiteral("0123"));
    // What counts is the difference from the session's options, not that something was edited:
    // "0123" differs, "123" is equal again.
    m_options->setRepliesNumber(QStringLiteral("123"));
    QCOMPARE(m_options->SaveAccountExtData(&m_mainWindow), QString());
    QVERIFY(m_sandbox.requests().isEmpty());
}

void TestAccountOptions::wireForm()
{
    // Unticked forwarding keeps the number, which still goes; letters go as typed.
    m_options->setForwardReplies(false);
    m_options->setRepliesNumber(QStringLiteral("+1 555 CALL-ME"));
    m_options->setIncomingAll(true);
    QCOMPARE(m_options->SaveAccountExtData(&m_mainWindow), QString(ResultCode::OK));
    const QList<SandboxFixture::LoggedRequest> sent = m_sandbox.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().command, QStringLiteral("exdata_save"));
    const Session &s = m_client->session;
    // Lists compare in order, so the sequence of the keys is checked along with the values.
    // email_on_response was not touched and still goes as "1": a save carries the four options
    // together, not just the changed ones. Boxes travel as "0" or "1".
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("id"), s.UserId},
        {QStringLiteral("sequence"), s.SessionSequence},
        {QStringLiteral("forward_replies"), QStringLiteral("0")},
        {QStringLiteral("replies_number"), QStringLiteral("+1 555 CALL-ME")},
        {QStringLiteral("incoming_all"), QStringLiteral("1")},
        {QStringLiteral("email_on_response"), QStringLiteral("1")}};
    QCOMPARE(pairsOf(sent.first().body, s.codePage), expected);
    // The service has to have understood the digits, not just received them.
    const QJsonObject account = m_sandbox.account(demo);
    QCOMPARE(account.value(QStringLiteral("forward_replies")).toBool(), false);
    QCOMPARE(account.value(QStringLiteral("incoming_all")).toBool(), true);
}

void TestAccountOptions::results_data()
{
    QTest::addColumn<QString>("code"); // empty: the connection drops
    QTest::addColumn<QString>("notice");
    QTest::newRow("E_OK") << QStringLiteral("E_OK") << QString();
    // A lost session has a notice of its own; the other failures, the dropped connection included,
    // share the one about the connection.
    QTest::newRow("E_SEQUENCE") << QStringLiteral("E_SEQUENCE")
                                << QString(MessageText::LostSession);
    QTest::newRow("E_ERROR") << QStringLiteral("E_ERROR") << QString(MessageText::Connection);
    QTest::newRow("E_PASSWORD") << QStringLiteral("E_PASSWORD") << QString(MessageText::Connection);
    QTest::newRow("dropped") << QString() << QString(MessageText::Connection);
}

void TestAccountOptions::results()
{
    QFETCH(QString, code);
    QFETCH(QString, notice);
    // E_OK is not forced: the sandbox gives that answer itself when it accepts the request.
    if (code.isEmpty())
        QVERIFY(m_sandbox.forceDrop(QStringLiteral("exdata_save")));
    else if (code != QLatin1String("E_OK"))
        QVERIFY(m_sandbox.forceAnswer(QStringLiteral("exdata_save"), code));
    // The starting value is true, so this is a real change and a request goes out.
    m_options->setEmailOnResponse(false);
    m_options->SaveAccountExtData(&m_mainWindow);

    // The rows mark success by an empty notice, so no further column is needed.
    const bool accepted = notice.isEmpty();
    // Accepted, the session takes over the new false; refused, it keeps the old true. Both cases
    // are the value of !accepted.
    QCOMPARE(m_client->session.AccountExtData.emailOnResponse, !accepted);
    QCOMPARE(m_client->feedback.notices, accepted ? QStringList() : QStringList{notice});
    if (!accepted)
        QCOMPARE(m_client->feedback.noticeOwners, QList<QObject *>{&m_mainWindow});
    // Refused: still different, so leaving the page again tries again.
    QCOMPARE(m_options->changed(), !accepted);
}

void TestAccountOptions::otherAccountAfterNewSignIn()
{
    SandboxFixture::AccountFields fields;
    // Each value differs from the demo account's: false for true, "5550199" for "123", true for
    // false, false for true. Whatever stayed from the first account would show.
    fields.forwardReplies = false;
    fields.repliesNumber = QStringLiteral("5550199");
    fields.incomingAll = true;
    fields.emailOnResponse = false;
    QVERIFY(m_sandbox.createAccount(QStringLiteral("options"), QStringLiteral("secret"), fields) >
            0);
    // The same session and the same options object go on being used, as when the user signs in
    // again in a running program.
    QCOMPARE(m_client->signIn->SignIn(nullptr, QStringLiteral("options"), QStringLiteral("secret"),
                                      false),
             QString(ResultCode::OK));
    m_options->ReloadAccountExtData();
    const ExtData &held = m_client->session.AccountExtData;
    QCOMPARE(held.forwardReplies, false);
    QCOMPARE(held.repliesNumber, QStringLiteral("5550199"));
    QCOMPARE(held.incomingAll, true);
    QCOMPARE(held.emailOnResponse, false);
    // The reload also replaces the pending values; FillAccountOptions() is not called here.
    // Otherwise the first account's values would count as changes to the second.
    QCOMPARE(m_options->pending().repliesNumber, QStringLiteral("5550199"));
    QVERIFY(!m_options->changed());
}

void TestAccountOptions::failedReloadLeavesNoOptions()
{
    // This forces the request that reads the options, "exdata", not "exdata_save".
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("exdata"), QStringLiteral("E_ERROR")));
    m_options->ReloadAccountExtData();
    const ExtData &held = m_client->session.AccountExtData;
    // init() has loaded two ticked boxes and a number, so finding them empty shows that a failed
    // reload clears the old options instead of keeping them.
    QVERIFY(!held.forwardReplies && !held.incomingAll && !held.emailOnResponse);
    QVERIFY(held.repliesNumber.isEmpty());
    // A failed reload is silent; the notices belong to saving.
    QVERIFY(m_client->feedback.notices.isEmpty());
}

QTEST_GUILESS_MAIN(TestAccountOptions)
#include "tst_accountoptions.moc"
