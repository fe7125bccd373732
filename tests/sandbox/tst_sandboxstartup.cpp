// Starting and stopping ovik-sandbox: the port line, the first command, the
// update decision, the command line, the data folder across restarts, and the
// control interface that exists only when asked for.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sandboxtest;

namespace {

// Starts the ovik-sandbox program in different ways and checks what it prints, how it exits and
// what it answers. Tests that need a working server use the fixture, while those about exit codes,
// signals or a bare command line run the program directly with QProcess. A server started by hand
// prints its port as its first line, and a test has to read that before it can send a request. Run
// holds the result of a call that ends by itself; its exit code stays -1 if the program timed out,
// crashed or did not start.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs ovik-sandbox to its end (at most 10 s).
Run runSandbox(const QStringList &args)
{
    Run run;
    QProcess process;
    // Failure to start is not checked separately: waitForFinished() then returns false too, and
    // the caller sees exit code -1 with empty output.
    process.start(QString::fromUtf8(OVIK_SANDBOX_BINARY), args);
    if (!process.waitForFinished(10000)) {
        process.kill();
        // Waits for the killed process to go, because destroying a QProcess that is still running
        // gives a warning and blocks.
        process.waitForFinished(5000);
        return run;
    }
    // exitCode() is meaningful after a normal exit only, so a crash is mapped to -1, which none of
    // the tables expects.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// Has no init(), since the tests start the server with different arguments or expect the start to
// fail.
class TestSandboxStartup : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void printsPortThenAnswersCheckUpdates();
    void newestVersion_data();
    void newestVersion();
    void commandLine_data();
    void commandLine();
    void stopsCleanlyOnTerminate();
    void dataFolderKeepsItsStateAcrossRestarts();
    void demoLoginIsConfigurable();
    void missingCertificateFailsClearly();
    void busyPortFailsClearly();
    void controlInterfaceOnlyWhenAskedFor();

private:
    SandboxFixture m_sandbox;
};

// Also runs after tests that never started m_sandbox, such as commandLine(), so stop() has to
// accept a fixture that is not running.
void TestSandboxStartup::cleanup()
{
    m_sandbox.stop();
}

void TestSandboxStartup::printsPortThenAnswersCheckUpdates()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    QVERIFY(m_sandbox.port() > 0);
    // The port must be the very first line of the output, as a script that starts the server reads
    // it from there.
    QCOMPARE(m_sandbox.output().split('\n').value(0), QByteArray::number(m_sandbox.port()));
    QCOMPARE(m_sandbox.baseUrl().toString(),
             QStringLiteral("https://127.0.0.1:%1/ovik/").arg(m_sandbox.port()));

    // An empty body is enough for this command. The HTTP status is 200 even though the answer is
    // E_NO: protocol codes travel in the body, not in the status.
    const SandboxFixture::HttpResult result =
        m_sandbox.postCommand(QStringLiteral("check_updates"), {});
    QCOMPARE(result.error, QNetworkReply::NoError);
    QCOMPARE(result.status, 200);
    QCOMPARE(result.contentType, QByteArray("text/plain; charset=utf-8"));
    QCOMPARE(result.body, QByteArray("E_NO"));
}

void TestSandboxStartup::newestVersion_data()
{
    QTest::addColumn<QString>("newest"); // empty: no --newest-version
    QTest::addColumn<QByteArray>("clientVersion");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("no newest version") << QString() << QByteArray("0.0.0.1") << QByteArray("E_NO");
    QTest::newRow("newer") << "1.2.0.0" << QByteArray("1.0.0.0") << QByteArray("E_OK\r\n1.2.0.0");
    QTest::newRow("same") << "1.0.0.0" << QByteArray("1.0.0.0") << QByteArray("E_NO");
    // A lower version on the server is never offered, and "0.9" with two parts can be compared
    // with one of four.
    QTest::newRow("older") << "0.9" << QByteArray("1.0.0.0") << QByteArray("E_NO");
    // Parts compare as numbers: 10 is newer than 9, while a comparison as text would put "10"
    // before "9".
    QTest::newRow("numeric parts")
        << "1.0.0.10" << QByteArray("1.0.0.9") << QByteArray("E_OK\r\n1.0.0.10");
    // A client that sends no version counts as outdated. The answer repeats the version as it was
    // given on the command line, without filling it up to four parts.
    QTest::newRow("client sent nothing") << "1.0" << QByteArray() << QByteArray("E_OK\r\n1.0");
}

// Turns an empty newest version into no option at all, and a null client version into an empty
// body.
void TestSandboxStartup::newestVersion()
{
    QFETCH(QString, newest);
    QFETCH(QByteArray, clientVersion);
    QFETCH(QByteArray, answer);
    const QStringList args =
        newest.isEmpty() ? QStringList() : QStringList{QStringLiteral("--newest-version"), newest};
    QVERIFY2(m_sandbox.start(args), qPrintable(m_sandbox.errorString()));
    // isNull() marks the row that sends nothing; an empty but non-null value would still send a
    // version key.
    const QByteArray body = clientVersion.isNull()
                                ? QByteArray()
                                : SandboxFixture::commandBody(
                                      {{"id", ""}, {"sequence", ""}, {"version", clientVersion}});
    QCOMPARE(m_sandbox.post(QStringLiteral("check_updates"), body), answer);
}

void TestSandboxStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output"); // expected in stdout + stderr

    // Exit codes fall into three groups: 0 for help and version, 2 for a command line that cannot
    // be understood, 1 for a valid command that fails when it runs.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QByteArray("--auto-reply-delay SECS");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QByteArray("ovik-sandbox 1.");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--colour")} << 2 << QByteArray("unknown option: --colour");
    // 70000 is a number but above 65535, the highest port, so it gets the same message as
    // something that is no number.
    QTest::newRow("port out of range")
        << QStringList{QStringLiteral("--port"), QStringLiteral("70000")} << 2
        << QByteArray("--port needs a number");
    QTest::newRow("reply without data") << QStringList{QStringLiteral("reply"),
                                                       QStringLiteral("--data"),
                                                       QStringLiteral("/nonexistent/ovik"),
                                                       QStringLiteral("--login"),
                                                       QStringLiteral("demo"),
                                                       QStringLiteral("--contact"),
                                                       QStringLiteral("1001"),
                                                       QStringLiteral("hi")}
                                        << 1 << QByteArray("no sandbox database");
}

void TestSandboxStartup::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    const Run run = runSandbox(args);
    QCOMPARE(run.exitCode, exitCode);
    // Searches both streams together, because the table does not say which one the text goes to.
    // On failure the complete output is shown.
    QVERIFY2((run.out + run.err).contains(output), (run.out + run.err).constData());
}

void TestSandboxStartup::stopsCleanlyOnTerminate()
{
    // Declared before the process and therefore destroyed after it, so the folder outlives the
    // program that uses it.
    QTemporaryDir data;
    QProcess process;
    process.start(
        QString::fromUtf8(OVIK_SANDBOX_BINARY),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path()});
    QVERIFY(process.waitForStarted(10000));
    // Waits for a complete line; reading earlier could return part of the port number.
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
    QVERIFY(process.readLine().trimmed().toUInt() > 0);
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    // On Unix terminate() sends SIGTERM. A program that does not handle it is ended by the signal,
    // which QProcess reports as a crash, so this check needs the server to catch it and shut down
    // by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

// Changes a group and the password, restarts on the same folder and looks for both. Passing the
// same args twice is what makes the second start find the first one's data.
void TestSandboxStartup::dataFolderKeepsItsStateAcrossRestarts()
{
    QTemporaryDir data;
    const QStringList args{QStringLiteral("--data"), data.path()};
    QVERIFY2(m_sandbox.start(args), qPrintable(m_sandbox.errorString()));
    SandboxFixture::Session session =
        m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    const QByteArray added = m_sandbox.send(session, QStringLiteral("add_group"),
                                            {{"group_name", "Kept"}, {"parent", "0"}});
    QCOMPARE(code(added), QByteArray("E_OK"));
    QCOMPARE(m_sandbox.send(session, QStringLiteral("edit_user"),
                            {{"password", "demo"}, {"newpsw", "changed"}}),
             QByteArray("E_OK"));
    // The first server must have ended before the second one opens the same folder.
    m_sandbox.stop();

    QVERIFY2(m_sandbox.start(args), qPrintable(m_sandbox.errorString()));
    // Not seeded again: the changed password holds and the group is still there.
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo")).code,
             QByteArray("E_PASSWORD"));
    // The session variable is used again: the restarted server is given a new login rather than
    // the old token.
    session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("changed"));
    QVERIFY(session.isValid());
    const QMap<QByteArray, Record> groups =
        recordsById(m_sandbox.send(session, QStringLiteral("get_groups")));
    // The 7 groups include the added one. Seeding again would change this number or lose the
    // group.
    QCOMPARE(groups.size(), 7);
    // Looks the group up by the id that add_group returned before the restart, so the id must have
    // survived as well as the name.
    QCOMPARE(groups.value(SandboxFixture::answerLines(added).value(1)).value(2),
             QByteArray("Kept"));
    QCOMPARE(records(m_sandbox.send(session, QStringLiteral("get_contacts"))).size(), 12);
}

void TestSandboxStartup::demoLoginIsConfigurable()
{
    QVERIFY2(m_sandbox.start({QStringLiteral("--demo-login"), QStringLiteral("tester"),
                              QStringLiteral("--demo-password"), QStringLiteral("s3cret")}),
             qPrintable(m_sandbox.errorString()));
    // The configured login replaces the default one instead of adding to it, so "demo" is now
    // unknown.
    QCOMPARE(m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo")).code,
             QByteArray("E_PASSWORD"));
    const SandboxFixture::Session session =
        m_sandbox.signIn(QStringLiteral("tester"), QStringLiteral("s3cret"));
    QVERIFY(session.isValid());
    // The seeded contacts do not depend on the login's name: 12, as in the restart test.
    QCOMPARE(records(m_sandbox.send(session, QStringLiteral("get_contacts"))).size(), 12);
}

void TestSandboxStartup::missingCertificateFailsClearly()
{
    QVERIFY(
        !m_sandbox.start({QStringLiteral("--cert"), QStringLiteral("/nonexistent/server.pem")}));
    // The message has to name the path, so that a user can see which file was not found.
    QVERIFY2(m_sandbox.errorString().contains(QStringLiteral("/nonexistent/server.pem")),
             qPrintable(m_sandbox.errorString()));
    QVERIFY(!m_sandbox.isRunning());
}

// Uses two servers, the second one started on the port that the first already holds.
void TestSandboxStartup::busyPortFailsClearly()
{
    SandboxFixture first;
    QVERIFY2(first.start(), qPrintable(first.errorString()));
    QVERIFY(!m_sandbox.start({QStringLiteral("--port"), QString::number(first.port())}));
    QVERIFY2(m_sandbox.errorString().contains(QStringLiteral("cannot listen")),
             qPrintable(m_sandbox.errorString()));
    // The failed start must not have disturbed the server that was there first.
    QCOMPARE(first.post(QStringLiteral("check_updates"), {}), QByteArray("E_NO"));
}

// Starts the program by hand with nothing but a port and a folder, so the arguments show that no
// control interface was asked for. Port 0 lets the system choose a free one.
void TestSandboxStartup::controlInterfaceOnlyWhenAskedFor()
{
    QTemporaryDir data;
    QProcess process;
    process.start(
        QString::fromUtf8(OVIK_SANDBOX_BINARY),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path()});
    QVERIFY(process.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
    const uint port = process.readLine().trimmed().toUInt();
    QVERIFY(port > 0);

    QNetworkAccessManager network;
    // Makes the asynchronous request look synchronous: it posts, waits up to 10 s for the reply
    // and returns status and body. A request that gets no answer yields status 0.
    const auto request = [&](const QString &path, const QByteArray &body) {
        QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path)));
        // Takes the TLS settings from m_sandbox, which is not started in this test, for the
        // connection to the server started above.
        request.setSslConfiguration(m_sandbox.sslConfiguration());
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        QNetworkReply *reply = network.post(request, body);
        // Created before the event loop runs again, so the finished signal cannot be missed.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(10000);
        // The reply is deleted later, from the event loop, so reading its status and body in the
        // return statement is still valid.
        reply->deleteLater();
        return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                              reply->readAll());
    };
    QCOMPARE(request(QStringLiteral("/control/force"), "command=check_updates&code=E_OK").first,
             404);
    // A normal command on the same server works, so the 404 above means that the path is missing
    // and not that the server is down.
    QCOMPARE(request(QStringLiteral("/ovik/check_updates.php"), {}),
             std::make_pair(200, QByteArray("E_NO")));
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestSandboxStartup)
#include "tst_sandboxstartup.moc"
