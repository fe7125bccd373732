// Outside input is never trusted: malformed bodies, missing keys, bad ids and
// oversized requests get an error code or status, never a crash; the wire's
// Base64 arrives with "+" and "/" raw and its bytes are windows-1252.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace sandboxtest;

// Sends a running sandbox server malformed, oversized, oddly encoded and deliberately slow input
// and checks that each gets the proper error while normal commands still work. Data-driven tests
// take their rows from the matching _data() function. Most input goes through the fixture's HTTP
// client; rawExchange() and hand-made sockets serve where a test has to set the bytes or the pace
// itself. init() starts the server and signs in, and cleanup() asks it one more command before
// stopping it, so each test also checks that the server survived its input.
class TestSandboxInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void malformedBodies_data();
    void malformedBodies();
    void malformedSessionCommands_data();
    void malformedSessionCommands();
    void plusAndSlashArriveRaw();
    void valuesAreWindows1252();
    void separatorsInNamesBecomeBlanks();
    void randomBytesNeverCrash();
    void oversizedBodyIsRefused();
    void oversizedChunkedBodyIsRefused();
    void errorLinesShowNoControlCharacters();
    void methodsAndPathsOutsideTheCatalogue();
    void otherMethodsAreNotAllowed_data();
    void otherMethodsAreNotAllowed();
    void silentPeersDoNotHoldUpOthers();
    void drippingPeersDoNotHoldTheWorkers();

private:
    void verifyStillServing();
    // Writes the request head and then each piece over a TLS connection of its own;
    // returns the answer's status line (empty without one within ten seconds).
    QByteArray rawExchange(const QByteArray &head, const QList<QByteArray> &pieces);

    SandboxFixture m_sandbox;
    SandboxFixture::Session m_session;
};

void TestSandboxInput::init()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(m_session.isValid());
}

// The check has to come before stop(). If it fails, its QVERIFY returns from the helper only, so
// the server is still stopped.
void TestSandboxInput::cleanup()
{
    verifyStillServing();
    m_sandbox.stop();
}

// First looks whether the process is alive, showing its output if not, then sends a command that
// needs no session. A server that runs but no longer answers therefore fails as well.
void TestSandboxInput::verifyStillServing()
{
    QVERIFY2(m_sandbox.isRunning(), m_sandbox.output().constData());
    QCOMPARE(m_sandbox.post(QStringLiteral("check_updates"), {}), QByteArray("E_NO"));
}

// The login rows are variations on one well-formed body. The command can be a bare literal because
// QTest stores it as a QString; the bodies are wrapped in QByteArray, as a row's value must have
// exactly the type of its column.
void TestSandboxInput::malformedBodies_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("bad Base64 character")
        << "login" << QByteArray("login=ZG*tbw==&password=ZGVtbw==&sequence=QUJD&version=");
    // Six characters are not a multiple of four, and the server does not fill in the missing
    // padding.
    QTest::newRow("Base64 without padding")
        << "login" << QByteArray("login=ZGVtbw&password=ZGVtbw==&sequence=QUJD&version=");
    // The value has eight characters, a valid length, so only the position of the first "=" is
    // wrong.
    QTest::newRow("padding in the middle")
        << "login" << QByteArray("login=ZG=tbw==&password=ZGVtbw==&sequence=QUJD&version=");
    // The server does not undo percent-encoding, so the "%" reaches the Base64 check, where it is
    // not a legal character.
    QTest::newRow("percent-encoded value")
        << "login" << QByteArray("login=ZGVtbw%3D%3D&password=ZGVtbw==&sequence=QUJD&version=");
    QTest::newRow("pair without =") << "login" << QByteArray("login&password=ZGVtbw==");
    // The first "=" splits key from value, which leaves the key empty; the later ones are padding.
    QTest::newRow("empty key") << "login" << QByteArray("=ZGVtbw==");
    // Both copies hold the same value, and the body is still refused: a repeated key is an error
    // in itself.
    QTest::newRow("key twice")
        << "login"
        << QByteArray("login=ZGVtbw==&login=ZGVtbw==&password=ZGVtbw==&sequence=QUJD&version=");
    QTest::newRow("missing password")
        << "login" << QByteArray("login=ZGVtbw==&sequence=QUJD&version=");
    QTest::newRow("empty body") << "login" << QByteArray();
    QTest::newRow("get_balance empty body") << "get_balance" << QByteArray();
    QTest::newRow("get_country bad Base64") << "get_country" << QByteArray("sequence=!!!!");
    // There is no "=" anywhere in it, so it fails like a pair without one.
    QTest::newRow("json instead of a form") << "login" << QByteArray(R"({"login":"demo"})");
}

void TestSandboxInput::malformedBodies()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, body);
    const SandboxFixture::HttpResult result = m_sandbox.postCommand(command, body);
    // Bad parameters are reported inside the answer; the HTTP status stays 200. A client has to
    // look at the code on the first line.
    QCOMPARE(result.status, 200);
    QCOMPARE(code(result.body), QByteArray("E_PARAM"));
    QVERIFY(SandboxFixture::answerLines(result.body).size() == 2); // says what is wrong
    // A malformed login sets no token.
    QCOMPARE(
        m_sandbox.account(QStringLiteral("demo")).value(QStringLiteral("session_token")).toString(),
        QString::fromLatin1(m_session.sequence));
}

void TestSandboxInput::malformedSessionCommands_data()
{
    // Commands of a valid session with one key missing or wrong. The id column
    // replaces the session's id when it is not empty.
    QTest::addColumn<QString>("command");
    QTest::addColumn<SandboxFixture::Pairs>("pairs"); // after id and sequence
    QTest::addColumn<QByteArray>("id");

    using P = SandboxFixture::Pairs;
    // These three rows have a valid sequence and no further keys, so only the id can be the cause
    // of the refusal.
    QTest::newRow("id not a number") << "get_balance" << P{} << QByteArray("abc");
    QTest::newRow("negative id") << "get_balance" << P{} << QByteArray("-1");
    // 99999999999 is well above 4294967295, the largest unsigned 32-bit number. It must be
    // refused, not cut down to some other id.
    QTest::newRow("id above 32 bits") << "get_balance" << P{} << QByteArray("99999999999");
    QTest::newRow("get_replies all missing") << "get_replies" << P{} << QByteArray();
    QTest::newRow("get_replies all 2") << "get_replies" << P{{"all", "2"}} << QByteArray();
    // The two commas enclose an empty item. The whole list is refused, and the valid ids around it
    // are not acted on.
    QTest::newRow("del_contact empty item")
        << "del_contact" << P{{"contact_id", "1001,,1002"}} << QByteArray();
    QTest::newRow("del_contact letters")
        << "del_contact" << P{{"contact_id", "abc,"}} << QByteArray();
    QTest::newRow("del_contact empty") << "del_contact" << P{{"contact_id", ""}} << QByteArray();
    QTest::newRow("del_group missing") << "del_group" << P{} << QByteArray();
    // The contact list is given, but new_group_id, the key that move_group's row below uses for
    // its target, or any other target key is absent.
    QTest::newRow("move_contact no target")
        << "move_contact" << P{{"contact_id", "1001,"}} << QByteArray();
    QTest::newRow("move_group target letters")
        << "move_group" << P{{"group_id", "101,"}, {"new_group_id", "x"}} << QByteArray();
    QTest::newRow("send_sms no recipients")
        << "send_sms" << P{{"recipients", ""}, {"from", "demo"}, {"text", "hi"}} << QByteArray();
    QTest::newRow("send_sms empty text")
        << "send_sms" << P{{"recipients", "1001"}, {"from", "demo"}, {"text", ""}} << QByteArray();
    QTest::newRow("send_sms no from")
        << "send_sms" << P{{"recipients", "1001"}, {"text", "hi"}} << QByteArray();
    // Text of 6000 bytes is over the limit for a message; the other keys are in order.
    QTest::newRow("send_sms huge text")
        << "send_sms"
        << P{{"recipients", "1001"}, {"from", "demo"}, {"text", QByteArray(6000, 'a')}}
        << QByteArray();
    // Countries are given by number, as in the "183" of the rows below, so a letter code is
    // refused.
    QTest::newRow("add_contact country letters")
        << "add_contact"
        << P{{"group_id", "0"}, {"name", "X"}, {"tel", "1"}, {"country", "US"}, {"block", "0"}}
        << QByteArray();
    QTest::newRow("add_contact empty tel")
        << "add_contact"
        << P{{"group_id", "0"}, {"name", "X"}, {"tel", ""}, {"country", "183"}, {"block", "0"}}
        << QByteArray();
    QTest::newRow("add_contact long name") << "add_contact"
                                           << P{{"group_id", "0"},
                                                {"name", QByteArray(101, 'n')},
                                                {"tel", "1"},
                                                {"country", "183"},
                                                {"block", "0"}}
                                           << QByteArray();
    QTest::newRow("add_group no parent") << "add_group" << P{{"group_name", "G"}} << QByteArray();
    QTest::newRow("edit_group blank name")
        << "edit_group" << P{{"group_name", ""}, {"id_group", "101"}, {"parent", "0"}}
        << QByteArray();
    QTest::newRow("banner id letters") << "banner" << P{{"banner_id", "one"}} << QByteArray();
    QTest::newRow("exdata_save long number") << "exdata_save"
                                             << P{{"forward_replies", "1"},
                                                  {"replies_number", QByteArray(33, '1')},
                                                  {"incoming_all", "0"},
                                                  {"email_on_response", "0"}}
                                             << QByteArray();
    // The current password is the right one, so the empty new password alone causes the refusal.
    QTest::newRow("edit_user empty new password")
        << "edit_user" << P{{"password", "demo"}, {"newpsw", ""}} << QByteArray();
}

// Takes a copy of the groups and contacts, sends the bad command and compares them again byte for
// byte. A command must therefore check all its parameters before it changes anything.
void TestSandboxInput::malformedSessionCommands()
{
    QFETCH(QString, command);
    QFETCH(SandboxFixture::Pairs, pairs);
    QFETCH(QByteArray, id);
    const QByteArray groups = m_sandbox.send(m_session, QStringLiteral("get_groups"));
    const QByteArray contacts = m_sandbox.send(m_session, QStringLiteral("get_contacts"));
    // The replaced id still goes out with the real sequence, so an id row differs from a valid
    // request in that one value.
    const SandboxFixture::Pairs all =
        SandboxFixture::Pairs{{"id", id.isEmpty() ? m_session.id : id},
                              {"sequence", m_session.sequence}} +
        pairs;
    const QByteArray answer = m_sandbox.post(command, SandboxFixture::commandBody(all));
    QCOMPARE(code(answer), QByteArray("E_PARAM"));
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_groups")), groups);
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_contacts")), contacts);
    // Covers the send_sms rows, whose effect would not show in groups or contacts.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n500\t0\ttrue"));
}

void TestSandboxInput::plusAndSlashArriveRaw()
{
    // "\xfb\xff\xfe" is "+//+" in Base64; a server that form-decoded the body would
    // read a blank for the "+" and refuse it.
    const QByteArray name = "\xfb\xff\xfe";
    // Guards the test itself: with other bytes the body might hold no "+" or "/" and the test
    // would prove nothing.
    QCOMPARE(name.toBase64(), QByteArray("+//+"));
    const QByteArray body = SandboxFixture::commandBody({{"id", m_session.id},
                                                         {"sequence", m_session.sequence},
                                                         {"group_name", name},
                                                         {"parent", "0"}});
    // Makes sure that the client side did not percent-encode the value, so the server really
    // receives it raw.
    QVERIFY(body.contains("group_name=+//+"));
    const QByteArray answer = m_sandbox.post(QStringLiteral("add_group"), body);
    QCOMPARE(code(answer), QByteArray("E_OK"));
    // The answer to add_group is the code and then the new group's id, which is used to find the
    // record again.
    const QByteArray id = SandboxFixture::answerLines(answer).value(1);
    QCOMPARE(
        recordsById(m_sandbox.send(m_session, QStringLiteral("get_groups"))).value(id).value(2),
        QByteArray("\xc3\xbb\xc3\xbf\xc3\xbe"));
}

void TestSandboxInput::valuesAreWindows1252()
{
    // E9 is an accented letter in both Latin-1 and windows-1252, so it does not tell them apart.
    // 80, 93 and 94 do: they are the euro sign and curly quotes in windows-1252 but control codes
    // in Latin-1.
    const QByteArray answer = m_sandbox.send(m_session, QStringLiteral("add_contact"),
                                             {{"group_id", "0"},
                                              {"name", "Caf\xe9 \x80 \x93quoted\x94"},
                                              {"tel", "1"},
                                              {"country", "183"},
                                              {"block", "0"}});
    QCOMPARE(code(answer), QByteArray("E_OK"));
    const QByteArray id = SandboxFixture::answerLines(answer).value(1);
    // Answers are UTF-8.
    QCOMPARE(
        recordsById(m_sandbox.send(m_session, QStringLiteral("get_contacts"))).value(id).value(3),
        QByteArray("Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d"));
}

// Answers use tabs between fields and CR LF between records, so such characters in a stored name
// would break up the list for whoever reads it.
void TestSandboxInput::separatorsInNamesBecomeBlanks()
{
    const QByteArray answer = m_sandbox.send(m_session, QStringLiteral("add_contact"),
                                             {{"group_id", "0"},
                                              {"name", "a\tb\r\nc"},
                                              {"tel", "1"},
                                              {"country", "183"},
                                              {"block", "0"}});
    QCOMPARE(code(answer), QByteArray("E_OK"));
    const QByteArray id = SandboxFixture::answerLines(answer).value(1);
    const Record record =
        recordsById(m_sandbox.send(m_session, QStringLiteral("get_contacts"))).value(id);
    // Seven fields show that the tab in the name did not start a new one.
    QCOMPARE(record.size(), 7);
    // Each separator becomes one blank: the tab gives one, CR and LF give two, so the length of
    // the name stays the same.
    QCOMPARE(record.value(3), QByteArray("a b  c"));
}

void TestSandboxInput::randomBytesNeverCrash()
{
    QRandomGenerator random(20240611); // fixed seed: the same bytes every run
    const QStringList commands{QStringLiteral("login"), QStringLiteral("send_sms"),
                               QStringLiteral("del_group"), QStringLiteral("get_replies")};
    for (int i = 0; i < 40; ++i) {
        // bounded() leaves out its upper limit, so a body has 1 to 299 bytes and is never empty.
        QByteArray body(random.bounded(1, 300), '\0');
        for (char &c : body)
            c = static_cast<char>(random.bounded(256));
        // The "&" joins the random bytes on as further pairs after the valid ones.
        if (i % 2 == 0) // keep the session keys so that the command's own checks run
            body.prepend(SandboxFixture::commandBody(
                             {{"id", m_session.id}, {"sequence", m_session.sequence}}) +
                         '&');
        const SandboxFixture::HttpResult result = m_sandbox.postCommand(commands.at(i % 4), body);
        QCOMPARE(result.status, 200);
        // Any code will do, since random bytes may fail in different ways. What counts is a
        // well-formed answer with status 200.
        QVERIFY2(code(result.body).startsWith("E_"), result.body.constData());
    }
}

void TestSandboxInput::oversizedBodyIsRefused()
{
    const SandboxFixture::HttpResult result = m_sandbox.postCommand(
        QStringLiteral("send_sms"), QByteArray(qsizetype(9) * 1024 * 1024, 'A'), 30000);
    // Both outcomes are right: the client may read the 413, or the server may close the connection
    // while the client is still sending, which shows as a transport error.
    QVERIFY(result.status == 413 || result.error != QNetworkReply::NoError);
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n500\t0\ttrue"));
}

// Talks to the server with blocking calls and no HTTP client in between, so a test can send
// chunks, methods or heads that a client library would refuse or rewrite. Returns an empty array
// if TLS is not set up within ten seconds.
QByteArray TestSandboxInput::rawExchange(const QByteArray &head, const QList<QByteArray> &pieces)
{
    QSslSocket socket;
    socket.setSslConfiguration(m_sandbox.sslConfiguration());
    socket.connectToHostEncrypted(QStringLiteral("localhost"), m_sandbox.port());
    if (!socket.waitForEncrypted(10000))
        return {};
    socket.write(head);
    for (const QByteArray &piece : pieces) {
        // write() only fills the socket's buffer. The loop empties it before the next piece, so
        // that an early answer or a closed connection is noticed between pieces and megabytes do
        // not pile up.
        socket.write(piece);
        // The server may give up before everything is written.
        while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForBytesWritten(10000);
        // A line that can be read is already the server's answer; sending the rest would be
        // pointless.
        if (socket.state() != QAbstractSocket::ConnectedState || socket.canReadLine())
            break;
    }
    // Reads what has arrived before waiting, as waitForReadyRead() reports only new data. With no
    // pieces to send, that wait also pushes the head out.
    QByteArray answer = socket.readAll();
    while (!answer.contains("\r\n") && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    // Without a CR LF indexOf() gives -1, and left(-1) is an empty array, so a partial line is
    // never returned.
    return answer.left(answer.indexOf("\r\n"));
}

void TestSandboxInput::oversizedChunkedBodyIsRefused()
{
    // There is no Content-Length, so the server cannot refuse on the head alone and has to count
    // while it reads.
    const QByteArray head = "POST /ovik/send_sms.php HTTP/1.1\r\nHost: localhost\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n";
    // Sixteen chunks of 1 MiB: twice the cap, with no length told in advance.
    const QByteArray chunk = "100000\r\n" + QByteArray(0x100000, 'A') + "\r\n";
    QList<QByteArray> pieces(16, chunk);
    // The chunk of size zero ends the body, so the request is well formed and only its size is at
    // fault.
    pieces.append("0\r\n\r\n");
    QCOMPARE(rawExchange(head, pieces), QByteArray("HTTP/1.1 413 Payload Too Large"));

    // A small chunked command is still read.
    const QByteArray body = SandboxFixture::commandBody({});
    // Chunk sizes are written in hexadecimal, hence base 16.
    const QByteArray small = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
    // replace() works in place, so it is given a copy and head stays as it was.
    QCOMPARE(rawExchange(QByteArray(head).replace("send_sms", "check_updates"), {small}),
             QByteArray("HTTP/1.1 200 OK"));
}

void TestSandboxInput::errorLinesShowNoControlCharacters()
{
    // A key with CR LF in it, given twice so that the error line names it.
    const QByteArray body = "x\r\nE_OK=QQ==&x\r\nE_OK=QQ==";
    // The key is not one that check_updates needs, but the body is checked for repeated keys all
    // the same.
    const QByteArray answer = m_sandbox.post(QStringLiteral("check_updates"), body);
    const QList<QByteArray> lines = SandboxFixture::answerLines(answer);
    // If the key were echoed as it came, its CR LF would start a third line beginning with E_OK,
    // which a client could take for an answer code.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QByteArray("E_PARAM"));
    // CR and LF are each shown as one "?".
    QCOMPARE(lines.at(1), QByteArray("key \"x??E_OK\" given twice"));
}

void TestSandboxInput::otherMethodsAreNotAllowed_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("PUT a command") << QByteArray("PUT") << QByteArray("/ovik/login.php");
    QTest::newRow("DELETE a command") << QByteArray("DELETE") << QByteArray("/ovik/del_group.php");
    // Static pages are covered too, not just commands.
    QTest::newRow("PATCH a page") << QByteArray("PATCH") << QByteArray("/index.html");
    QTest::newRow("OPTIONS") << QByteArray("OPTIONS") << QByteArray("/ovik/login.php");
}

void TestSandboxInput::otherMethodsAreNotAllowed()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    // The length of zero tells the server that no body follows, so it can answer after the head.
    const QByteArray head =
        method + ' ' + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n\r\n";
    QCOMPARE(rawExchange(head, {}), QByteArray("HTTP/1.1 405 Method Not Allowed"));
}

void TestSandboxInput::silentPeersDoNotHoldUpOthers()
{
    // Peers that connect and say nothing each hold a connection until the read
    // time-out; an ordinary request meanwhile is answered at once.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 64; ++i) {
        // Plain TCP sockets: they connect to the TLS port but never begin the handshake.
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QStringLiteral("127.0.0.1"), m_sandbox.port());
    }
    // connectToHost() only starts connecting, so all 64 are waited for before the ordinary request
    // goes out.
    for (const auto &socket : silent)
        QVERIFY(socket->state() == QAbstractSocket::ConnectedState ||
                socket->waitForConnected(5000));
    // Five seconds is the limit for an answer; finished is checked first, so that a time-out is
    // reported as such and not as a wrong body.
    const SandboxFixture::HttpResult answer =
        m_sandbox.postCommand(QStringLiteral("check_updates"), {}, 5000);
    QVERIFY2(answer.finished, qPrintable(m_sandbox.errorString()));
    QCOMPARE(answer.body, QByteArray("E_NO"));
}

void TestSandboxInput::drippingPeersDoNotHoldTheWorkers()
{
    // More peers than the server has threads, each dripping its request head a byte
    // a second: never idle long enough for a read time-out, so only a deadline for
    // the whole head frees the threads. An ordinary request meanwhile is answered.
    std::vector<std::unique_ptr<QSslSocket>> drippers;
    for (int i = 0; i < 600; ++i) {
        auto socket = std::make_unique<QSslSocket>();
        socket->setSslConfiguration(m_sandbox.sslConfiguration());
        // The request line ends with CR LF but the blank line that would end the head never
        // follows, so the server keeps waiting for more. The socket is also the context object, so
        // the connection goes away with it.
        connect(socket.get(), &QSslSocket::encrypted, socket.get(),
                [s = socket.get()] { s->write("POST /ovik/check_updates.php HTTP/1.1\r\n"); });
        socket->connectToHostEncrypted(QStringLiteral("localhost"), m_sandbox.port());
        drippers.push_back(std::move(socket));
    }
    // Fires only while the event loop runs, which is during qWait() and the final wait below. It
    // is declared after the drippers it refers to, so it is destroyed before them.
    QTimer drip;
    connect(&drip, &QTimer::timeout, this, [&drippers] {
        for (const auto &socket : drippers) {
            // A socket still in its handshake has not sent its request line yet, and an "X"
            // written now would go out ahead of it.
            if (socket->isEncrypted())
                socket->write("X");
        }
    });
    drip.start(1000);
    // Let them take the server's threads.
    QTest::qWait(1500);
    // An ordinary request on a connection of its own (the fixture's kept-alive one
    // would be served by the thread it already has).
    QSslSocket ordinary;
    ordinary.setSslConfiguration(m_sandbox.sslConfiguration());
    const QByteArray body = SandboxFixture::commandBody({});
    connect(&ordinary, &QSslSocket::encrypted, this, [&] {
        // Unlike the drippers' requests, this one is complete: full head, exact length and body in
        // a single write.
        ordinary.write("POST /ovik/check_updates.php HTTP/1.1\r\nHost: localhost\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    });
    QByteArray answer;
    connect(&ordinary, &QSslSocket::readyRead, this, [&] { answer += ordinary.readAll(); });
    ordinary.connectToHostEncrypted(QStringLiteral("localhost"), m_sandbox.port());
    // The blank line directly before E_NO ties the match to the start of the body, so the head
    // alone does not pass. Thirty seconds leave time for the server to give up on slow heads and
    // free a thread.
    QTRY_VERIFY_WITH_TIMEOUT(answer.contains("\r\n\r\nE_NO"), 30000);
    drip.stop();
}

void TestSandboxInput::methodsAndPathsOutsideTheCatalogue()
{
    const SandboxFixture::HttpResult unknown =
        m_sandbox.postCommand(QStringLiteral("drop_tables"), {});
    QCOMPARE(unknown.status, 404);
    QVERIFY(unknown.contentType.startsWith("text/html"));
    QVERIFY(unknown.body.contains("drop_tables"));
    // A command exists for POST only. A GET is answered as if the page were missing, with 404,
    // whereas PUT or DELETE gets 405.
    QCOMPARE(m_sandbox.get(QStringLiteral("/ovik/login.php")).status, 404);
    QCOMPARE(m_sandbox.get(QStringLiteral("/ovik/")).status, 404);
    QCOMPARE(m_sandbox.get(QStringLiteral("/nothing/here.html")).status, 404);
    // With "%2F" decoded the path reads "/banners/../../sandbox.db", which would lead out of the
    // banners directory. The slashes are encoded so that the ".." parts are not plain path
    // segments.
    const SandboxFixture::HttpResult traversal =
        m_sandbox.get(QStringLiteral("/banners/..%2F..%2Fsandbox.db"));
    QCOMPARE(traversal.status, 404);
    // A SQLite database file begins with the text "SQLite format 3", so the word in the body would
    // mean that the file had been served.
    QVERIFY(!traversal.body.contains("SQLite"));
}

// Sockets and timers need a core application's event loop, but nothing here needs a display.
QTEST_GUILESS_MAIN(TestSandboxInput)
#include "tst_sandboxinput.moc"
