// The program's command line as a user meets it: answers on the right stream, exit codes,
// and neither the instance lock nor the display touched.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLineProcess : public QObject
{
    Q_OBJECT
private slots:
    void answersWithoutLockOrWindow_data();
    void answersWithoutLockOrWindow();
    void answersWhileAnotherInstanceRuns();
};

namespace {
// An environment in which starting the user interface would fail at once: no display, the
// X11 platform asked for. Answers that come back prove the program did not go that far.
QProcessEnvironment headlessEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}
} // namespace

void TestCommandLineProcess::answersWithoutLockOrWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                            << QByteArray("Usage: ovikclient [options]\n") << QByteArray();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QByteArray("OvikClient " OVIK_VERSION "\n") << QByteArray();
    QTest::newRow("-v with a Qt option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("-v")}
        << 0 << QByteArray("OvikClient " OVIK_VERSION "\n") << QByteArray();
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << 2 << QByteArray()
        << QByteArray("ovikclient: Unknown option 'bogus'.\n\nUsage: ovikclient [options]\n");
}

void TestCommandLineProcess::answersWithoutLockOrWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("runtime")));

    QProcess program;
    program.setProcessEnvironment(headlessEnvironment(home.path()));
    program.start(QStringLiteral(OVIKCLIENT_BINARY), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QByteArray out = program.readAllStandardOutput();
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(output.isEmpty() ? out.isEmpty() : out.startsWith(output), out.constData());
    QVERIFY2(error.isEmpty() ? err.isEmpty() : err.startsWith(error), err.constData());
    // Neither the instance lock nor the data folder came into being.
    QCOMPARE(QDir(home.filePath(QStringLiteral("runtime")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QVERIFY(!QDir(home.filePath(QStringLiteral("data"))).exists());
}

void TestCommandLineProcess::answersWhileAnotherInstanceRuns()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("runtime")));
    // The start-up test program doubles as a running instance that holds the lock.
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER_BINARY),
                 {QStringLiteral("--hold-lock"), home.filePath(QStringLiteral("runtime"))});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    QProcess program;
    program.setProcessEnvironment(headlessEnvironment(home.path()));
    program.start(QStringLiteral(OVIKCLIENT_BINARY), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("OvikClient " OVIK_VERSION "\n"));
    holder.kill();
    holder.waitForFinished();
}

QTEST_GUILESS_MAIN(TestCommandLineProcess)
#include "tst_commandline_process.moc"
