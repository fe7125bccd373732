/*
 * Drives CommandChannel against a running sandbox service and checks what goes over the wire and
 * what comes back. A test takes the settings from config(), adjusts them where needed, tells the
 * sandbox how to behave, and passes a command to ProcessCommand(), which returns only when the
 * command has ended and leaves the outcome in the command itself. The first answer line becomes
 * the result and the others the lines; a lost command is recognised by undelivered(). The
 * session's CommandBusy flag is shared by all commands in progress and must be down again once the
 * outermost one has ended.
 */
#include "core/session.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "support/sandboxfixture.h"
#include "support/tinyproxyfixture.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

class TestCommandChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void everyBodyArrivesAsBuilt_data();
    void everyBodyArrivesAsBuilt();
    void answers_data();
    void answers();
    void undelivered_data();
    void undelivered();
    void untrustedCertificateIsATransportFailure();
    void proxyWithBasicAuthentication_data();
    void proxyWithBasicAuthentication();
    void proxyOffIgnoresItsFields();
    void timerCommandNestsInsideAWaitingOne();
    void lostConnections_data();
    void lostConnections();
    void slowAnswerWithinTheDeadlineIsAnAnswer();
    void addressBookHasTheLongerDeadline();
    void cancelFailsEveryWaitingCommand();
    void closedChannelSendsNothing();

private:
    CommandChannel::Config config() const;
    // The standard probe. The session made by init() has no user, so the service itself answers
    // "E_NO" when nothing is forced; tests take that code as proof that the request really got
    // through.
    QueueProcessorCommand checkUpdates() { return Commands::checkUpdates(*m_session); }

    // Started once for all tests. Forced behaviour and the request log would otherwise leak from
    // one row into the next, which is why init() clears both.
    SandboxFixture m_sandbox;
    std::unique_ptr<Session> m_session;
    // Read through the callback in config(). A test that needs a proxy fills it in, and init()
    // sets it back to its defaults.
    CommandChannel::ProxyConfig m_proxy;
};

void TestCommandChannel::initTestCase()
{
    // When this check fails QtTest runs none of the tests, so they can rely on a running service.
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestCommandChannel::init()
{
    // Replacing the session here is possible because the channels that refer to the old one are
    // locals of the tests and are gone by now.
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    m_session->AppVersion = QStringLiteral("1.0.0.0");
    m_proxy = {};
    QVERIFY(m_sandbox.clearForced());
    QVERIFY(m_sandbox.clearRequests());
}

CommandChannel::Config TestCommandChannel::config() const
{
    CommandChannel::Config config;
    config.baseUrl = m_sandbox.baseUrl();
    // The sandbox's certificate is accepted only with this extra authority;
    // untrustedCertificateIsATransportFailure() clears the list and the connection fails.
    config.extraCa = m_sandbox.caCertificates();
    config.userAgent = QStringLiteral("OvikClient/1.0.0.0");
    config.transferTimeoutMs = 5000;
    // The callback reads m_proxy at the time it is called, so a test may set the proxy fields
    // before or after it asks for the settings. It captures this, so the channel must not outlive
    // the test object.
    config.proxy = [this] { return m_proxy; };
    return config;
}

void TestCommandChannel::everyBodyArrivesAsBuilt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    // The table needs its own session, because a data function runs before init() has made
    // m_session. Its values only have to be filled in; nobody signs in with them.
    Session s;
    s.codePage = CodePage(1252);
    s.UserId = QStringLiteral("1");
    s.SessionSequence = QStringLiteral("ABCDEFGHabcdefABCDEFGHabcdefABCD");
    s.UserLogin = QStringLiteral("demo");
    s.AppVersion = QStringLiteral("1.0.0.0");
    const QList<QueueProcessorCommand> commands{
        Commands::checkUpdates(s),
        Commands::login(s, QStringLiteral("d\u00e9mo \u0416"), QStringLiteral("pw+/"),
                        s.SessionSequence),
        Commands::getBalance(s),
        Commands::getCountry(s),
        Commands::getGroups(s),
        Commands::getContacts(s),
        Commands::getReplies(s, false),
        Commands::exdata(s),
        Commands::exdataSave(s, true, QStringLiteral("0123"), false, true),
        Commands::banner(s, -1),
        // "\u00fb\u00ef\u00ff" encodes to "++//" in Base64: sent unescaped.
        Commands::sendSms(s, {4, 17, 9}, QStringLiteral("\u00fb\u00ef\u00ff\r\nhi")),
        Commands::addContact(s, 0, QStringLiteral("Anna"), QStringLiteral("555"), 183, false),
        Commands::editContact(s, QStringLiteral("Anna"), 0, QStringLiteral("555"), 183, true, 4),
        Commands::delContact(s, Commands::idList({4, 17, 9})),
        Commands::addGroup(s, QStringLiteral("G"), 0),
        Commands::editGroup(s, QStringLiteral("G"), 3, 0),
        Commands::delGroup(s, QStringLiteral("3")),
        Commands::moveContact(s, Commands::idList({5, 9}), 2),
        Commands::moveGroup(s, Commands::idList({2}), 0),
        Commands::editUser(s, QStringLiteral("a"), QStringLiteral("b")),
    };
    // Just the name and the finished bytes are passed on. The name also serves as the tag, so each
    // command may appear only once in the list.
    for (const QueueProcessorCommand &command : commands)
        QTest::newRow(qPrintable(command.name)) << command.name << command.parameters;
}

void TestCommandChannel::everyBodyArrivesAsBuilt()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);
    // The answer does not matter here; only what went over the wire.
    QVERIFY(m_sandbox.forceAnswer(name, QStringLiteral("E_OK")));
    CommandChannel channel(*m_session, config());
    // The command is put together again from the row's name and bytes, bypassing the parameter
    // encoder. What is tested is thus the transfer alone: the channel has to send the bytes
    // exactly as it finds them.
    QueueProcessorCommand command(name, m_session->codePage);
    command.parameters = body;
    channel.ProcessCommand(command);
    QCOMPARE(command.result, QStringLiteral("E_OK"));

    const auto requests = m_sandbox.requests();
    // One command must make one request; a silent repeat would show up here.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().command, name);
    QCOMPARE(requests.first().body, body);
    // Makes sure the row still contains the signs that a form encoder would escape. Without them
    // the comparison above could pass and prove nothing about escaping.
    if (name == QStringLiteral("send_sms"))
        QVERIFY(body.contains("text=++//"));
    // The accented letter is the single code page byte E9, and the Cyrillic one, which code page
    // 1252 lacks, has become '?'.
    if (name == QStringLiteral("login"))
        QVERIFY(body.startsWith("login=" + QByteArray("d\xe9mo ?").toBase64() + "&"));
}

void TestCommandChannel::answers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("code only") << QStringLiteral("ok") << QStringLiteral("E_OK") << QStringList{};
    QTest::newRow("code and lines")
        << QStringLiteral("lines") << QStringLiteral("E_OK")
        << QStringList{QStringLiteral("1\t2\ttrue"), QStringLiteral("\u00e9\u0416")};
    // An empty answer is still an answer: the result is empty, yet the command does not count as
    // undelivered.
    QTest::newRow("empty body") << QStringLiteral("empty") << QString() << QStringList{};
    // The status 500 does not make the command a lost one. The page is read like any other answer,
    // so its first line "<html>" becomes the result and the other two become lines.
    QTest::newRow("error page") << QStringLiteral("http") << QStringLiteral("<html>")
                                << QStringList{QStringLiteral("<body>broken</body>"),
                                               QStringLiteral("</html>")};
    // No branch in answers() handles this kind, so nothing is forced and the service decides for
    // itself.
    QTest::newRow("real answer") << QStringLiteral("real") << QStringLiteral("E_NO")
                                 << QStringList{};
}

void TestCommandChannel::answers()
{
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(QStringList, lines);
    const QString name = QStringLiteral("check_updates");
    if (kind == QStringLiteral("ok"))
        QVERIFY(m_sandbox.forceAnswer(name, QStringLiteral("E_OK")));
    else if (kind == QStringLiteral("lines"))
        QVERIFY(m_sandbox.forceAnswer(name, QStringLiteral("E_OK"), lines));
    else if (kind == QStringLiteral("empty"))
        QVERIFY(m_sandbox.forceEmptyBody(name));
    else if (kind == QStringLiteral("http"))
        QVERIFY(
            m_sandbox.forceHttpError(name, 500, "<html>\r\n<body>broken</body>\r\n</html>\r\n"));

    // Starts from a known state, so that the check at the end speaks for this command alone.
    m_session->CommandBusy = false;
    CommandChannel channel(*m_session, config());
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    QCOMPARE(command.result, result);
    QCOMPARE(command.lines, lines);
    QVERIFY(!command.undelivered());
    QVERIFY(!m_session->CommandBusy);
}

void TestCommandChannel::undelivered_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("refused port") << QStringLiteral("refused");
    QTest::newRow("dropped connection") << QStringLiteral("drop");
    QTest::newRow("stalled answer") << QStringLiteral("stall");
}

void TestCommandChannel::undelivered()
{
    QFETCH(QString, kind);
    CommandChannel::Config cfg = config();
    if (kind == QStringLiteral("refused")) {
        QTcpServer probe;
        // Port 0 lets the system choose a free port. The probe is there only to learn its number
        // and is closed before the channel connects, so the connection is refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        cfg.baseUrl.setPort(probe.serverPort());
        probe.close(); // nothing listens there now
    } else if (kind == QStringLiteral("drop")) {
        // Qt resends a request whose connection closed before any answer, a few
        // times; every one of those attempts is dropped too.
        QVERIFY(m_sandbox.forceDrop(QStringLiteral("check_updates"), 10));
    } else {
        // The answer is held back for 3000 ms but the transfer may idle for only 300, so the
        // time-out strikes long before the first byte.
        cfg.transferTimeoutMs = 300;
        QVERIFY(m_sandbox.forceDelay(QStringLiteral("check_updates"), 3000));
    }
    CommandChannel channel(*m_session, cfg);
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    // This is how a lost command is marked: its result holds its own parameters, here the text
    // that starts with "id=&sequence=&version=". An answer code or an empty result therefore means
    // something else.
    QCOMPARE(command.result, QString::fromLatin1(command.parameters));
    QVERIFY(command.lines.isEmpty());
    QVERIFY(command.undelivered());
    QVERIFY(!m_session->CommandBusy);
}

void TestCommandChannel::untrustedCertificateIsATransportFailure()
{
    CommandChannel::Config cfg = config();
    // Without the extra authority the TLS handshake fails. That happens before any HTTP is sent,
    // which is why the service's request log stays empty.
    cfg.extraCa.clear();
    CommandChannel channel(*m_session, cfg);
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    QVERIFY(command.undelivered());
    // Nothing reached the service.
    QVERIFY(m_sandbox.requests().isEmpty());
}

void TestCommandChannel::proxyWithBasicAuthentication_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("right credentials") << QStringLiteral("secret") << true << true;
    QTest::newRow("wrong password") << QStringLiteral("wrong") << true << false;
    // The password is right, but with auth off it is not offered, and the proxy insists on it.
    QTest::newRow("credentials not sent") << QStringLiteral("secret") << false << false;
}

void TestCommandChannel::proxyWithBasicAuthentication()
{
    QFETCH(QString, password);
    QFETCH(bool, auth);
    QFETCH(bool, delivered);
    TinyproxyFixture proxy;
    QVERIFY(proxy.start(QStringLiteral("ovik"), QStringLiteral("secret")));
    m_proxy.proxy = true;
    m_proxy.host = QStringLiteral("127.0.0.1");
    // The settings carry the port as text, so the number has to be converted.
    m_proxy.port = QString::number(proxy.port());
    m_proxy.auth = auth;
    m_proxy.user = QStringLiteral("ovik");
    m_proxy.password = password;

    CommandChannel channel(*m_session, config());
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    if (delivered) {
        QCOMPARE(command.result, QStringLiteral("E_NO"));
        // The answer "E_NO" alone would also come over a direct connection. The CONNECT entry in
        // the proxy's log shows that the request took the tunnel.
        QVERIFY2(proxy.log().contains("CONNECT"), proxy.log().constData());
    } else {
        QVERIFY(command.undelivered());
        // A proxy that refuses the credentials must not make the channel fall back to a direct
        // connection; such a request would appear in this log.
        QVERIFY(m_sandbox.requests().isEmpty());
    }
}

void TestCommandChannel::proxyOffIgnoresItsFields()
{
    m_proxy.proxy = false;
    m_proxy.host = QStringLiteral("127.0.0.1");
    // No proxy is started for this test, so the command can succeed only if host and port are
    // ignored while the proxy switch is off.
    m_proxy.port = QStringLiteral("1");
    CommandChannel channel(*m_session, config());
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    QCOMPARE(command.result, QStringLiteral("E_NO"));
}

void TestCommandChannel::timerCommandNestsInsideAWaitingOne()
{
    // The outer answer is held back for 1500 ms, far beyond the timer's 100, so the inner command
    // starts and ends while the outer one is still waiting.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("check_updates"), QStringLiteral("E_OK"),
                                  {QStringLiteral("outer")}, 1, 1500));
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("get_country"), QStringLiteral("E_OK"),
                                  {QStringLiteral("inner")}));
    CommandChannel channel(*m_session, config());

    QStringList finished;
    bool busyDuringInner = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(100);
    // The slot runs inside the outer ProcessCommand() call, whose wait keeps events flowing. It
    // starts a second command on the same channel, just as a timer in a running program would.
    connect(&timer, &QTimer::timeout, this, [&] {
        QueueProcessorCommand inner = Commands::getCountry(*m_session);
        channel.ProcessCommand(inner);
        // If the end of the inner command simply cleared the flag, it would read false here
        // although the outer command is still under way.
        busyDuringInner = m_session->CommandBusy; // the outer one still waits
        finished << inner.result + QLatin1Char(':') + inner.lines.value(0);
    });
    // Has to be started first, because ProcessCommand() does not return before its command has
    // ended.
    timer.start();

    QueueProcessorCommand outer = checkUpdates();
    channel.ProcessCommand(outer);
    finished << outer.result + QLatin1Char(':') + outer.lines.value(0);

    // The outer call cannot return until the slot running within it has returned, so the inner
    // result must come first.
    QCOMPARE(finished, (QStringList{QStringLiteral("E_OK:inner"), QStringLiteral("E_OK:outer")}));
    QVERIFY(busyDuringInner);
    QVERIFY(!m_session->CommandBusy);
}

namespace {

QStringList someLines()
{
    QStringList lines;
    // Both %1 places take the same number: i = 3 gives the id 3 and the name "Name 3". Each line
    // is 19 characters long, so the ten make 190 bytes without breaks; the timings and cut points
    // below depend on that size.
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("%1\t0\t\tName %1\t555\t1\t0").arg(i);
    return lines;
}

} // namespace

void TestCommandChannel::lostConnections_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("answer dripping past the deadline") << QStringLiteral("drip");
    QTest::newRow("answer cut short") << QStringLiteral("cut");
    QTest::newRow("answer cut short after its first line") << QStringLiteral("cut-line");
    QTest::newRow("answer longer than the cap") << QStringLiteral("huge");
}

void TestCommandChannel::lostConnections()
{
    QFETCH(QString, kind);
    const QString name = QStringLiteral("check_updates");
    CommandChannel::Config cfg = config();
    // Limits the whole command, whereas the transfer time-out of 5000 ms from config() concerns
    // idle time. At one byte per 100 ms the more than 190 bytes would need over 19 seconds, so
    // only this deadline can end the dripping answer.
    cfg.commandDeadlineMs = 1500;
    // The cap is 1 MiB, and the "huge" row announces an answer of 3 MiB against it.
    cfg.maxAnswerBytes = qint64(1024) * 1024;
    if (kind == QStringLiteral("drip")) {
        // A byte every 100 ms: never idle long enough for the transfer time-out.
        QVERIFY(m_sandbox.forceDrip(name, QStringLiteral("E_OK"), someLines(), 1, 100));
    } else if (kind == QStringLiteral("cut")) {
        // Forty bytes reach into the second data line: the code and the first data line with their
        // breaks take up less than thirty.
        QVERIFY(m_sandbox.forceCut(name, QStringLiteral("E_OK"), someLines(), 40));
    } else if (kind == QStringLiteral("cut-line")) {
        // "E_OK" with a two-byte line break makes six bytes. What arrives thus looks like a
        // complete answer without data, and the channel still has to report it as lost.
        QVERIFY(m_sandbox.forceCut(name, QStringLiteral("E_OK"), someLines(), 6));
    } else {
        QVERIFY(m_sandbox.forceHuge(name, QStringLiteral("E_OK"), someLines().at(0),
                                    qint64(3) * 1024 * 1024));
    }
    CommandChannel channel(*m_session, cfg);
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    QVERIFY2(command.undelivered(), qPrintable(command.result));
    // Lines received before the loss are not handed on, so a caller never sees part of an answer
    // as if it were whole.
    QVERIFY(command.lines.isEmpty());
    QVERIFY(!m_session->CommandBusy);
    // The channel goes on serving.
    QueueProcessorCommand next = checkUpdates();
    // The forced fault was used up by the first request, so this one gets the service's own
    // answer, "E_NO".
    channel.ProcessCommand(next);
    QCOMPARE(next.result, QStringLiteral("E_NO"));
}

void TestCommandChannel::slowAnswerWithinTheDeadlineIsAnAnswer()
{
    // The answer is a little over 200 bytes, so pieces of 64 bytes every 20 ms need about four
    // steps. It comes in parts but ends far below the 20-second deadline and must be delivered in
    // full.
    QVERIFY(m_sandbox.forceDrip(QStringLiteral("check_updates"), QStringLiteral("E_OK"),
                                someLines(), 64, 20));
    CommandChannel::Config cfg = config();
    cfg.commandDeadlineMs = 20000;
    CommandChannel channel(*m_session, cfg);
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    QCOMPARE(command.result, QStringLiteral("E_OK"));
    QCOMPARE(command.lines, someLines());
}

void TestCommandChannel::addressBookHasTheLongerDeadline()
{
    // Nothing is sent here. config() leaves both deadlines and the answer cap alone, so the values
    // compared are the defaults that come with Config.
    const CommandChannel channel(*m_session, config());
    QCOMPARE(channel.deadlineFor(QStringLiteral("get_contacts")),
             channel.config().largeCommandDeadlineMs);
    QCOMPARE(channel.deadlineFor(QStringLiteral("login")), channel.config().commandDeadlineMs);
    QVERIFY(channel.config().largeCommandDeadlineMs > channel.config().commandDeadlineMs);
    // Four times the answer of a million contacts at about 40 bytes each.
    QVERIFY(channel.config().maxAnswerBytes >= qint64(4) * 40 * 1000 * 1000);
}

void TestCommandChannel::cancelFailsEveryWaitingCommand()
{
    // Both answers are held back for 8000 ms, so neither command can end normally before Cancel is
    // triggered at 400 ms. By then the outer command has been waiting since the start and the
    // inner one since about 100 ms.
    QVERIFY(m_sandbox.forceDelay(QStringLiteral("check_updates"), 8000));
    QVERIFY(m_sandbox.forceDelay(QStringLiteral("get_country"), 8000));
    CommandChannel channel(*m_session, config());
    QStringList finished;
    // A timer's command nests inside the waiting one; Cancel ends both.
    QTimer nested;
    nested.setSingleShot(true);
    connect(&nested, &QTimer::timeout, this, [&] {
        QueueProcessorCommand inner = Commands::getCountry(*m_session);
        channel.ProcessCommand(inner);
        finished << QStringLiteral("inner:") +
                        (inner.undelivered() ? QStringLiteral("lost") : inner.result);
    });
    nested.start(100);
    QTimer cancel;
    cancel.setSingleShot(true);
    // The timer fires while the inner command waits inside the outer one, so the cancel has to end
    // two waits lying one within the other.
    connect(&cancel, &QTimer::timeout, &channel, &CommandChannel::CancelCommands);
    cancel.start(400);
    QElapsedTimer elapsed;
    elapsed.start();
    QueueProcessorCommand outer = checkUpdates();
    channel.ProcessCommand(outer);
    finished << QStringLiteral("outer:") +
                    (outer.undelivered() ? QStringLiteral("lost") : outer.result);
    // The inner loss is recorded first, as the outer call gets control back only after the nested
    // slot has returned.
    QCOMPARE(finished, (QStringList{QStringLiteral("inner:lost"), QStringLiteral("outer:lost")}));
    QVERIFY(elapsed.elapsed() < 8000);
    QVERIFY(!m_session->CommandBusy);
    // Cancelling ends the commands in progress but leaves the channel open, unlike Close(), after
    // which a new command is lost at once.
    QVERIFY(!channel.closed());
}

void TestCommandChannel::closedChannelSendsNothing()
{
    CommandChannel channel(*m_session, config());
    // Closing comes before the command here. ProcessCommand() must then return by itself, mark the
    // command as undelivered, leave the busy flag down and make no request.
    channel.Close();
    QueueProcessorCommand command = checkUpdates();
    channel.ProcessCommand(command);
    QVERIFY(command.undelivered());
    QVERIFY(!m_session->CommandBusy);
    QVERIFY(m_sandbox.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandChannel)
#include "tst_commandchannel.moc"
