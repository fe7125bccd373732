// get_replies: "all" = "1" hands out every stored reply, "0" only those never
// handed out, each once; the reply service gates it; replies arrive through the
// control interface, the "reply" subcommand and --auto-reply-delay.
//
// The demo account holds three replies: 5001 from 1001, 5002 from 1004 and 5003
// from 1003, oldest first.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace sandboxtest;
using IdList = QList<QByteArray>;

// Checks get_replies from end to end against a real sandbox server. init gives each test its own
// start and sign-in, and the helpers send the request through that session and parse the answer.
// Asking is not neutral: a granted request with "0" or "1" marks what it returns as handed out, so
// the order of calls inside a test is part of what it checks. Tests that want only their own
// replies first call replies("1") to use up the three demo ones.
class TestSandboxReplies : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void allHandsOutEveryStoredReply();
    void newRepliesAreHandedOutOnce();
    void repliesComeOldestFirst();
    void serviceDisabled();
    void separatorsInTextAreFlattened();
    void replyForUnknownContactIsRefused();
    void replySubcommandBesideRunningServer();
    void autoReplies();

private:
    QByteArray replies(const QByteArray &all);
    IdList replyIds(const QByteArray &all);

    SandboxFixture m_sandbox;
    SandboxFixture::Session m_session;
};

// Qt Test runs this before every test function. A failed check here keeps the test function from
// running, so the tests can rely on m_session being valid.
void TestSandboxReplies::init()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(m_session.isValid());
}

void TestSandboxReplies::cleanup()
{
    m_sandbox.stop();
}

// Returns the raw answer, so callers can compare the bare status or the exact bytes. The call
// changes server state: whatever it returns no longer shows up for "0".
QByteArray TestSandboxReplies::replies(const QByteArray &all)
{
    return m_sandbox.send(m_session, QStringLiteral("get_replies"), {{"all", all}});
}

// Keeps the order of the answer, which lets callers check sorting as well as content. It goes
// through replies(), so it also marks the replies as handed out.
IdList TestSandboxReplies::replyIds(const QByteArray &all)
{
    IdList ids;
    for (const Record &record : records(replies(all)))
        ids << record.value(0);
    return ids;
}

void TestSandboxReplies::allHandsOutEveryStoredReply()
{
    const QByteArray answer = replies("1");
    QCOMPARE(code(answer), QByteArray("E_OK"));
    const QList<Record> list = records(answer);
    // A failed QCOMPARE returns from the test, so the at() calls below are not reached with a list
    // that is too short.
    QCOMPARE(list.size(), 3);
    // A record has four fields: reply id, time, contact id and text.
    QCOMPARE(list.at(0).size(), 4);
    QCOMPARE(list.at(0).value(0), QByteArray("5001"));
    QCOMPARE(list.at(0).value(2), QByteArray("1001"));
    QCOMPARE(list.at(0).value(3), QByteArray("Call me when you land, dear."));
    QCOMPARE(list.at(2).value(3), QByteArray("Merci ! \xc3\x80 bient\xc3\xb4t."));
    // Times are compared as numbers; as text, a value with fewer digits could sort wrongly.
    QVERIFY(list.at(0).value(1).toLongLong() < list.at(2).value(1).toLongLong());
    // Handed out now, so the periodic request has nothing; all = 1 still has all.
    QCOMPARE(replies("0"), QByteArray("E_OK"));
    QCOMPARE(replyIds("1"), IdList({"5001", "5002", "5003"}));
}

void TestSandboxReplies::newRepliesAreHandedOutOnce()
{
    QCOMPARE(replyIds("0"), IdList({"5001", "5002", "5003"})); // never handed out before
    QCOMPARE(replies("0"), QByteArray("E_OK"));

    // The explicit time makes the whole answer predictable, so it can be compared byte for byte
    // below.
    const qint64 id = m_sandbox.queueReply(QStringLiteral("demo"), 1009,
                                           QStringLiteral("Ok \u00e0 demain"), 1700000000);
    // The new id must lie above the highest demo id. The same check catches a refused call, which
    // returns -1.
    QVERIFY2(id > 5003, qPrintable(m_sandbox.errorString()));
    QCOMPARE(replies("0"),
             "E_OK\r\n" + QByteArray::number(id) + "\t1700000000\t1009\tOk \xc3\xa0 demain");
    QCOMPARE(replies("0"), QByteArray("E_OK"));
    QCOMPARE(replyIds("1").size(), 4);

    // This reads the stored list through the fixture, not through get_replies, and so sees the
    // flag itself.
    const QJsonArray stored = m_sandbox.replies(QStringLiteral("demo"));
    QCOMPARE(stored.size(), 4);
    for (const QJsonValue &reply : stored)
        QVERIFY(reply.toObject().value(QStringLiteral("handed_out")).toBool());
}

void TestSandboxReplies::repliesComeOldestFirst()
{
    // Uses up the demo replies, so that the request with "0" below returns just the two queued
    // here.
    replies("1");
    // The reply with the later time is queued first. Sorting by id or by arrival would give late,
    // early; the expected early, late comes only from sorting by time.
    const qint64 late =
        m_sandbox.queueReply(QStringLiteral("demo"), 1002, QStringLiteral("late"), 1800000000);
    const qint64 early =
        m_sandbox.queueReply(QStringLiteral("demo"), 1002, QStringLiteral("early"), 1600000000);
    QCOMPARE(replyIds("0"), IdList({QByteArray::number(early), QByteArray::number(late)}));
}

void TestSandboxReplies::serviceDisabled()
{
    SandboxFixture::AccountFields fields;
    fields.replyService = false;
    QVERIFY(m_sandbox.setAccount(QStringLiteral("demo"), fields));
    QCOMPARE(replies("1"), QByteArray("E_SERVICE_DISABLED"));
    QCOMPARE(replies("0"), QByteArray("E_SERVICE_DISABLED"));
    // The session stays usable while replies are off: another command still succeeds, so the
    // switch gates get_replies and not the account.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n500\t0\tfalse"));
    // Nothing was handed out while the service was off.
    fields.replyService = true;
    QVERIFY(m_sandbox.setAccount(QStringLiteral("demo"), fields));
    // All three are still new, so neither refused request above, not even the one with "1", marked
    // anything as handed out.
    QCOMPARE(replyIds("0"), IdList({"5001", "5002", "5003"}));
}

void TestSandboxReplies::separatorsInTextAreFlattened()
{
    replies("1");
    QVERIFY(m_sandbox.queueReply(QStringLiteral("demo"), 1001,
                                 QStringLiteral("one\r\ntwo\tthree")) > 0);
    const QList<Record> list = records(replies("0"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).size(), 4);
    // CR, LF and tab each turn into one space, hence two spaces after "one". Left as they are, the
    // line break would start a new record and the tab would add a fifth field.
    QCOMPARE(list.at(0).value(3), QByteArray("one  two three"));
}

void TestSandboxReplies::replyForUnknownContactIsRefused()
{
    // Three refusals follow: a contact the account lacks, an account that does not exist, and a
    // contact belonging to someone else.
    QCOMPARE(m_sandbox.queueReply(QStringLiteral("demo"), 4242, QStringLiteral("x")), -1);
    QCOMPARE(m_sandbox.queueReply(QStringLiteral("nobody"), 1001, QStringLiteral("x")), -1);
    QVERIFY(m_sandbox.createAccount(QStringLiteral("alice"), QStringLiteral("pw")) > 0);
    // Another account's contact is no contact of alice's.
    QCOMPARE(m_sandbox.queueReply(QStringLiteral("alice"), 1001, QStringLiteral("x")), -1);
    // The refused calls stored nothing, so demo still has its original three.
    QCOMPARE(m_sandbox.replies(QStringLiteral("demo")).size(), 3);
}

void TestSandboxReplies::replySubcommandBesideRunningServer()
{
    replies("1");
    // The server from init keeps running here. The reply written by the subcommand must reach it
    // without a restart and show up in the next request.
    const qint64 id = m_sandbox.replyViaCommandLine(QStringLiteral("demo"), 1005,
                                                    QStringLiteral("Sent from the shell \u2713"));
    QVERIFY2(id > 5003, qPrintable(m_sandbox.errorString()));
    const QList<Record> list = records(replies("0"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).value(0), QByteArray::number(id));
    QCOMPARE(list.at(0).value(2), QByteArray("1005"));
    QCOMPARE(list.at(0).value(3), QByteArray("Sent from the shell \xe2\x9c\x93"));
    QCOMPARE(m_sandbox.replyViaCommandLine(QStringLiteral("demo"), 4242, QStringLiteral("x")), -1);
    QCOMPARE(m_sandbox.replyViaCommandLine(QStringLiteral("nobody"), 1005, QStringLiteral("x")),
             -1);
}

void TestSandboxReplies::autoReplies()
{
    // This is a second start on top of the one in init, now with the option. The session from the
    // first start is replaced by a new sign-in.
    QVERIFY2(m_sandbox.start({QStringLiteral("--auto-reply-delay"), QStringLiteral("0.1")}),
             qPrintable(m_sandbox.errorString()));
    m_session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    replies("1");

    // 1012 is blocked and never answers; 1001 does, after the delay.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("send_sms"),
                            {{"recipients", "1001,1012"}, {"from", "demo"}, {"text", "Dinner?"}}),
             QByteArray("E_OK"));
    QList<Record> received;
    // Each poll is a real request, and a reply is returned for "0" just once. The macro may
    // evaluate its condition again after it first holds, so the records are added to received; a
    // plain assignment could overwrite the one hit with an empty list. The outer parentheses keep
    // the comma expression a single macro argument.
    QTRY_VERIFY_WITH_TIMEOUT((received += records(replies("0")), !received.isEmpty()), 5000);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).value(2), QByteArray("1001"));
    QVERIFY(received.at(0).value(3).contains("Dinner?"));

    // A later message's answer comes after the blocked contact's turn has passed.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("send_sms"),
                            {{"recipients", "1004"}, {"from", "demo"}, {"text", "Meeting"}}),
             QByteArray("E_OK"));
    // Without this, the record from 1001 would satisfy the next wait at once.
    received.clear();
    QTRY_VERIFY_WITH_TIMEOUT((received += records(replies("0")), !received.isEmpty()), 5000);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).value(2), QByteArray("1004"));
    // Looks at everything stored, so an answer from 1012 is caught even if no request has returned
    // it yet.
    for (const QJsonValue &reply : m_sandbox.replies(QStringLiteral("demo")))
        QVERIFY(reply.toObject().value(QStringLiteral("contact_id")).toInteger() != 1012);
}

// Runs the tests under QCoreApplication, without a GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSandboxReplies)
#include "tst_sandboxreplies.moc"
