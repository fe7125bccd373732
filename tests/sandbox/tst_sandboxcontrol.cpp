// The test-only control interface: forced answers (code and lines, HTTP error
// page, empty body, delay, dropped connection), the request log, and that a
// delayed answer holds up nobody else.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

using namespace sandboxtest;

// Queues scripted answers in a sandbox server, sends it ordinary commands and checks what comes
// back, what the request log holds and when the real answers return. Each test function runs
// between init(), which starts the server and signs the demo account in, and cleanup(), which
// stops it; m_sandbox and m_session carry that state. Tests use postCommand() where the HTTP
// status or a transport error matters, post() for the body alone and send() when the command has
// to run in a session. Several tests repeat the command after the forced answer, to show that it
// is used up and the real one is back.
class TestSandboxControl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void forcedAnswerIsUsedOnce();
    void forcedAnswersQueueInOrder();
    void wildcardMatchesAnyCommand();
    void forcedAnswerForUnknownCommand();
    void forcedHttpError();
    void forcedHttpErrorWithOwnPage();
    void forcedEmptyBody();
    void forcedDelayHoldsUpNobodyElse();
    void forcedAnswerAfterDelay();
    void forcedDropClosesWithoutAnswer();
    void clearForced();
    void requestLogKeepsRawBodiesInOrder();
    void clearRequests();
    void createAndSetAccount();
    void refusesMalformedControlRequests();

private:
    SandboxFixture m_sandbox;
    // Overwritten by init() for each test function, so a session never carries over from the test
    // before.
    SandboxFixture::Session m_session;
};

// The server has to be up before signIn() can reach it. A check that fails here keeps the test
// function from running at all, so the tests may take m_session as valid.
void TestSandboxControl::init()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(m_session.isValid());
}

void TestSandboxControl::cleanup()
{
    m_sandbox.stop();
}

void TestSandboxControl::forcedAnswerIsUsedOnce()
{
    // The three lines cover a value with "+" and "/", an empty line from the null string and a
    // character outside ASCII. They must come back joined by CR LF, with none after the last, and
    // with the accented letter as the two UTF-8 bytes C3 A9.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("get_balance"), QStringLiteral("E_MAIL"),
                                  {QStringLiteral("a+b/c"), QString(), QStringLiteral("\u00e9")}));
    // The body is empty, without id or sequence, so the forced answer does not depend on the
    // command's parameters being valid.
    const SandboxFixture::HttpResult forced =
        m_sandbox.postCommand(QStringLiteral("get_balance"), {});
    QCOMPARE(forced.status, 200);
    QCOMPARE(forced.body, QByteArray("E_MAIL\r\na+b/c\r\n\r\n\xc3\xa9"));
    // The count defaults to one, so the second request reaches the real command and gets the demo
    // account's balance line.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n500\t0\ttrue"));
}

void TestSandboxControl::forcedAnswersQueueInOrder()
{
    // The last argument is how often the answer is used. With E_ONE twice and E_TWO once, the four
    // exdata calls below see E_ONE, E_ONE, E_TWO and then the real E_OK.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("exdata"), QStringLiteral("E_ONE"), {}, 2));
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("exdata"), QStringLiteral("E_TWO")));
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("exdata")), QByteArray("E_ONE"));
    // Another command is not affected.
    QCOMPARE(code(m_sandbox.send(m_session, QStringLiteral("get_groups"))), QByteArray("E_OK"));
    // The get_groups call in between must not use up a turn: E_ONE still has one use left here.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("exdata")), QByteArray("E_ONE"));
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("exdata")), QByteArray("E_TWO"));
    QCOMPARE(code(m_sandbox.send(m_session, QStringLiteral("exdata"))), QByteArray("E_OK"));
}

void TestSandboxControl::wildcardMatchesAnyCommand()
{
    // The two uses are shared by all commands, not counted for each one: get_groups takes the
    // first below and check_updates the second, after which check_updates gives its real E_NO.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("*"), QStringLiteral("E_ANY"), {}, 2));
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("get_groups"), QStringLiteral("E_OWN")));
    // The command's own queue comes first.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_groups")), QByteArray("E_OWN"));
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_groups")), QByteArray("E_ANY"));
    QCOMPARE(m_sandbox.post(QStringLiteral("check_updates"), {}), QByteArray("E_ANY"));
    QCOMPARE(m_sandbox.post(QStringLiteral("check_updates"), {}), QByteArray("E_NO"));
}

// The forced queue is looked at before the command name is checked, so a client can be tested
// against a command the server does not have. Once the answer is spent, the same name gives 404.
void TestSandboxControl::forcedAnswerForUnknownCommand()
{
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("new_command"), QStringLiteral("E_OK"),
                                  {QStringLiteral("42")}));
    QCOMPARE(m_sandbox.post(QStringLiteral("new_command"), {}), QByteArray("E_OK\r\n42"));
    QCOMPARE(m_sandbox.postCommand(QStringLiteral("new_command"), {}).status, 404);
}

void TestSandboxControl::forcedHttpError()
{
    QVERIFY(m_sandbox.forceHttpError(QStringLiteral("login"), 503));
    const SandboxFixture::HttpResult result = m_sandbox.postCommand(QStringLiteral("login"), {});
    QCOMPARE(result.status, 503);
    // No page was passed in, so the server makes its own HTML page with the status code and reason
    // in it.
    QVERIFY(result.contentType.startsWith("text/html"));
    QVERIFY(result.body.startsWith("<!DOCTYPE html>"));
    QVERIFY(result.body.contains("503 Service Unavailable"));
    // The error was queued for one use only, so the next login goes through.
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo")).code,
             QByteArray("E_OK"));
}

void TestSandboxControl::forcedHttpErrorWithOwnPage()
{
    // The CR LF inside the page shows that a page handed in is returned byte for byte and not
    // split or rejoined as answer lines.
    const QByteArray page = "<html><body>Gateway down\r\nsecond line</body></html>";
    QVERIFY(m_sandbox.forceHttpError(QStringLiteral("send_sms"), 502, page));
    const SandboxFixture::HttpResult result = m_sandbox.postCommand(QStringLiteral("send_sms"), {});
    QCOMPARE(result.status, 502);
    QCOMPARE(result.body, page);
}

void TestSandboxControl::forcedEmptyBody()
{
    QVERIFY(m_sandbox.forceEmptyBody(QStringLiteral("get_contacts"), 2));
    for (int i = 0; i < 2; ++i) {
        const SandboxFixture::HttpResult result =
            m_sandbox.postCommand(QStringLiteral("get_contacts"), {});
        // An empty body has to look like a successful HTTP exchange: no transport error and status
        // 200, with only the body missing. That sets it apart from a dropped connection, which has
        // an error and no status.
        QCOMPARE(result.error, QNetworkReply::NoError);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, QByteArray());
    }
    QCOMPARE(code(m_sandbox.send(m_session, QStringLiteral("get_contacts"))), QByteArray("E_OK"));
}

void TestSandboxControl::forcedDelayHoldsUpNobodyElse()
{
    // Four seconds is the time the two ordinary commands below have to finish in; if they took
    // longer, the isFinished() check would fail.
    QVERIFY(m_sandbox.forceDelay(QStringLiteral("get_balance"), 4000));

    // The delayed command goes out on a manager of its own and is not waited for.
    QNetworkAccessManager network;
    QUrl url = m_sandbox.baseUrl();
    // The file name is appended without a separator, so the path of baseUrl() has to end in a
    // slash.
    url.setPath(url.path() + QStringLiteral("get_balance.php"));
    QNetworkRequest request(url);
    // This manager knows nothing of the fixture's TLS settings, so the request has to bring them
    // along.
    request.setSslConfiguration(m_sandbox.sslConfiguration());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("application/x-www-form-urlencoded"));
    QNetworkReply *delayed = network.post(
        request,
        SandboxFixture::commandBody({{"id", m_session.id}, {"sequence", m_session.sequence}}));
    // Created before the event loop next runs; the reply can only finish from there, so the signal
    // cannot be missed.
    QSignalSpy finished(delayed, &QNetworkReply::finished);
    // Seeing the request in the log proves that it has reached the server and is waiting there.
    // This works because a request is logged on arrival, not when its answer goes out.
    QTRY_COMPARE_WITH_TIMEOUT(m_sandbox.requests(QStringLiteral("get_balance")).size(), 1, 5000);

    // While it waits, other commands are answered at once.
    QCOMPARE(code(m_sandbox.send(m_session, QStringLiteral("get_groups"))), QByteArray("E_OK"));
    QCOMPARE(m_sandbox.post(QStringLiteral("check_updates"), {}), QByteArray("E_NO"));
    // Proves that the two answers above came during the delay and not after it.
    QVERIFY(!delayed->isFinished());

    // wait() sees only a signal that comes after the call, so isFinished() covers a reply that
    // ended just before.
    QVERIFY(finished.wait(10000) || delayed->isFinished());
    QCOMPARE(delayed->error(), QNetworkReply::NoError);
    // A bare delay only postpones: the command then runs as usual and gives its real answer.
    QCOMPARE(delayed->readAll(), QByteArray("E_OK\r\n500\t0\ttrue"));
    delayed->deleteLater();
}

void TestSandboxControl::forcedAnswerAfterDelay()
{
    // The last two arguments are one use and a delay of 300 ms, so here a delay and a forced
    // answer are combined in one entry.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("banner"), QStringLiteral("E_LATE"), {}, 1, 300));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("banner"), {{"banner_id", "-1"}}),
             QByteArray("E_LATE"));
    // Only the lower limit is checked, as a slow machine may add any amount of time.
    QVERIFY(clock.elapsed() >= 300);
}

void TestSandboxControl::forcedDropClosesWithoutAnswer()
{
    QVERIFY(m_sandbox.forceDrop(QStringLiteral("get_replies")));
    // The body is complete and belongs to a valid session, so the missing answer can come only
    // from the drop.
    const SandboxFixture::HttpResult dropped = m_sandbox.postCommand(
        QStringLiteral("get_replies"),
        SandboxFixture::commandBody(
            {{"id", m_session.id}, {"sequence", m_session.sequence}, {"all", "0"}}));
    QVERIFY(dropped.finished);
    QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
    // Without an answer there is no status line to read a code from, hence 0.
    QCOMPARE(dropped.status, 0);
    QCOMPARE(dropped.body, QByteArray());
    // Qt 6.4 sends a request up to four times when the connection closes without
    // an answer; forceDrop's default covers them all.
    QCOMPARE(m_sandbox.requests(QStringLiteral("get_replies")).size(), 4);
    // Nothing was handed out by the dropped requests.
    QCOMPARE(
        records(m_sandbox.send(m_session, QStringLiteral("get_replies"), {{"all", "0"}})).size(),
        3);
}

void TestSandboxControl::clearForced()
{
    // Five uses of the wildcard and a drop for one named command are pending, so both kinds of
    // queue have to be emptied for the two real answers below.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("*"), QStringLiteral("E_X"), {}, 5));
    QVERIFY(m_sandbox.forceDrop(QStringLiteral("get_balance")));
    QVERIFY(m_sandbox.clearForced());
    QCOMPARE(m_sandbox.post(QStringLiteral("check_updates"), {}), QByteArray("E_NO"));
    QCOMPARE(code(m_sandbox.send(m_session, QStringLiteral("get_balance"))), QByteArray("E_OK"));
}

void TestSandboxControl::requestLogKeepsRawBodiesInOrder()
{
    // Removes the entry left by the login in init(); otherwise the positions checked below would
    // be off by one.
    QVERIFY(m_sandbox.clearRequests());
    // "\xfb\xff" encodes as "+/8=": the log keeps the bytes exactly as received.
    const QByteArray first = SandboxFixture::commandBody(
        {{"id", m_session.id}, {"sequence", m_session.sequence}, {"name", "\xfb\xff"}});
    // The length of 14 takes in the literal's closing zero: 11 characters up to the "&", two raw
    // bytes and the zero. The log must keep that byte too, so nothing may treat the body as a C
    // string.
    const QByteArray garbage = QByteArray("not=base64&\x01\xff", 14);
    m_sandbox.post(QStringLiteral("get_balance"), first);
    m_sandbox.post(QStringLiteral("no_such_command"), garbage);
    m_sandbox.post(QStringLiteral("check_updates"), {});
    const QList<SandboxFixture::LoggedRequest> log = m_sandbox.requests();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).command, QStringLiteral("get_balance"));
    QCOMPARE(log.at(0).body, first);
    QVERIFY(log.at(0).body.contains("+/8="));
    // A request is logged whether or not its command exists or its body can be read.
    QCOMPARE(log.at(1).command, QStringLiteral("no_such_command"));
    QCOMPARE(log.at(1).body, garbage);
    QCOMPARE(log.at(2).command, QStringLiteral("check_updates"));
    QCOMPARE(log.at(2).body, QByteArray());
    QCOMPARE(m_sandbox.requests(QStringLiteral("check_updates")).size(), 1);
}

void TestSandboxControl::clearRequests()
{
    QVERIFY(!m_sandbox.requests().isEmpty()); // the login of init()
    QVERIFY(m_sandbox.clearRequests());
    // Clearing the log and reading it leave no entries of their own, so tests can count commands
    // alone.
    QVERIFY(m_sandbox.requests().isEmpty());
    m_sandbox.post(QStringLiteral("check_updates"), {});
    QCOMPARE(m_sandbox.requests().size(), 1);
}

void TestSandboxControl::createAndSetAccount()
{
    SandboxFixture::AccountFields fields;
    // The broadcast count is left unset and comes back as 0 in the first balance line, "7", "0",
    // "false".
    fields.plus = true;
    fields.smsBalance = 7;
    fields.replyService = false;
    const qint64 id = m_sandbox.createAccount(QStringLiteral("bob"), QStringLiteral("pw"), fields);
    QVERIFY2(id > SandboxFixture::demoAccountId, qPrintable(m_sandbox.errorString()));
    // Logins are compared without regard to case, so "BOB" collides with "bob" and the call
    // returns -1.
    QCOMPARE(m_sandbox.createAccount(QStringLiteral("BOB"), QStringLiteral("x")), -1);

    const SandboxFixture::Session bob =
        m_sandbox.signIn(QStringLiteral("bob"), QStringLiteral("pw"));
    QCOMPARE(bob.id, QByteArray::number(id));
    QCOMPARE(m_sandbox.send(bob, QStringLiteral("get_balance")), QByteArray("E_OK\r\n7\t0\tfalse"));
    QCOMPARE(SandboxFixture::answerLines(m_sandbox.send(bob, QStringLiteral("exdata"))).value(4),
             QByteArray("1"));

    SandboxFixture::AccountFields change;
    change.smsBalance = 1234;
    change.broadcastCount = 9;
    change.replyService = true;
    change.plus = false;
    change.forwardReplies = true;
    change.repliesNumber = QStringLiteral("+44 7700 900123");
    // The account is changed while bob is signed in. The same session is used again below, so the
    // change must take effect at once and leave the session valid.
    QVERIFY(m_sandbox.setAccount(QStringLiteral("bob"), change));
    QCOMPARE(m_sandbox.send(bob, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n1234\t9\ttrue"));
    const QList<QByteArray> exdata =
        SandboxFixture::answerLines(m_sandbox.send(bob, QStringLiteral("exdata")));
    QCOMPARE(exdata.mid(4), QList<QByteArray>({"0", "1", "+44 7700 900123", "0", "0"}));

    const QJsonObject account = m_sandbox.account(QStringLiteral("bob"));
    QCOMPARE(account.value(QStringLiteral("id")).toInteger(), id);
    QCOMPARE(account.value(QStringLiteral("sms_balance")).toInteger(), 1234);
    QCOMPARE(account.value(QStringLiteral("session_token")).toString(),
             QString::fromLatin1(bob.sequence));
    // An unknown login is refused; setAccount() does not create accounts.
    QVERIFY(!m_sandbox.setAccount(QStringLiteral("nobody"), change));
}

void TestSandboxControl::refusesMalformedControlRequests()
{
    // Refused in turn: a command name with a blank, an HTTP status of 42 and a use count of 0.
    QVERIFY(!m_sandbox.forceAnswer(QStringLiteral("bad name"), QStringLiteral("E_X")));
    QVERIFY(!m_sandbox.forceHttpError(QStringLiteral("login"), 42));
    QVERIFY(!m_sandbox.forceAnswer(QStringLiteral("login"), QStringLiteral("E_X"), {}, 0));
    // Sent as a raw form because the fixture's AccountFields takes the balance as a number and
    // could not carry "lots".
    const SandboxFixture::HttpResult result =
        m_sandbox.postForm(QStringLiteral("/control/set_account"),
                           {{QStringLiteral("login"), QStringLiteral("demo")},
                            {QStringLiteral("sms_balance"), QStringLiteral("lots")}});
    QCOMPARE(result.status, 400);
    QCOMPARE(
        m_sandbox.account(QStringLiteral("demo")).value(QStringLiteral("sms_balance")).toInteger(),
        SandboxFixture::demoSmsBalance);
    // Nothing was queued by the refused requests.
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo")).code,
             QByteArray("E_OK"));
}

// The tests need an event loop for their network traffic but no display, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestSandboxControl)
#include "tst_sandboxcontrol.moc"
