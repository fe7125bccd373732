// The program as a process: first start, second instance, stale lock, a lock that
// cannot be taken.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestStartupProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstStartWritesProxyAndGeneralOnly();
    void secondInstanceEndsAtOnceAndTouchesNothing();
    void lockOfKilledInstanceDoesNotBlock();
    void lockThatCannotBeTakenIsToldAndNotFatal();

private:
    // Runs the program; with askToEnd, once it holds its instance lock it is asked
    // to end, as the system asks at logout. Returns its exit code, or a negative
    // value when it did not end in time or was killed.
    int runProgram(bool askToEnd, int timeoutMs = 60000);
    QString settingsPath() const;
    bool startHolder(QProcess &holder);

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestStartupProcess::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QDir(m_home->path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(m_home->filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString TestStartupProcess::settingsPath() const
{
    return m_home->filePath(QStringLiteral("data/OvikClient/OvikClient.settings"));
}

static QProcessEnvironment environmentFor(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

int TestStartupProcess::runProgram(bool askToEnd, int timeoutMs)
{
    QProcess program;
    program.setProcessEnvironment(environmentFor(m_home->path()));
    program.start(QStringLiteral(OVIKCLIENT_BINARY), {});
    const QString lock = m_home->filePath(QStringLiteral("runtime/OvikClient.lock"));
    QDeadlineTimer deadline(timeoutMs);
    // The program holds the lock once its process id is in the lock file; by then
    // it listens for the request to end.
    const auto holdsLock = [&] {
        QFile file(lock);
        return file.open(QIODevice::ReadOnly) &&
               file.readLine().trimmed() == QByteArray::number(program.processId());
    };
    if (askToEnd) {
        while (!holdsLock() && !deadline.hasExpired() && !program.waitForFinished(20)) {
        }
        if (program.state() == QProcess::Running)
            ::kill(pid_t(program.processId()), SIGTERM);
    }
    if (!program.waitForFinished(int(deadline.remainingTime()))) {
        program.kill();
        program.waitForFinished();
        return -1;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
}

bool TestStartupProcess::startHolder(QProcess &holder)
{
    // The start-up test program doubles as a stand-in for a running instance.
    holder.start(QStringLiteral(LOCK_HOLDER_BINARY),
                 {QStringLiteral("--hold-lock"), m_home->filePath(QStringLiteral("runtime"))});
    return holder.waitForReadyRead(10000) && holder.readLine().trimmed() == "locked";
}

void TestStartupProcess::firstStartWritesProxyAndGeneralOnly()
{
    QCOMPARE(runProgram(true), 0);
    QFile written(settingsPath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(OVIK_TEST_DATA_DIR "/first-start.settings"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), golden.readAll());
}

void TestStartupProcess::secondInstanceEndsAtOnceAndTouchesNothing()
{
    QProcess holder;
    QVERIFY(startHolder(holder));
    QCOMPARE(runProgram(false, 10000), 0);
    QVERIFY(!QFile::exists(settingsPath()));
    QVERIFY(!QDir(m_home->filePath(QStringLiteral("data/OvikClient"))).exists());
    holder.kill();
    holder.waitForFinished();
}

void TestStartupProcess::lockOfKilledInstanceDoesNotBlock()
{
    QProcess holder;
    QVERIFY(startHolder(holder));
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(runProgram(true), 0);
    QVERIFY(QFile::exists(settingsPath()));
}

void TestStartupProcess::lockThatCannotBeTakenIsToldAndNotFatal()
{
    // An empty lock file names no instance: a crash right after creating it leaves one.
    const QString lock = m_home->filePath(QStringLiteral("runtime/OvikClient.lock"));
    {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QProcess program;
    program.setProcessEnvironment(environmentFor(m_home->path()));
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(OVIKCLIENT_BINARY), {});
    QDeadlineTimer deadline(60000);
    QByteArray errors;
    while (!errors.contains(QFile::encodeName(lock)) && !deadline.hasExpired() &&
           program.state() != QProcess::NotRunning) {
        program.waitForReadyRead(100);
        errors += program.readAllStandardError();
    }
    QVERIFY2(errors.contains(QFile::encodeName(lock)), errors.constData());

    // It went on without the guard: running, and when asked to end it ends as usual.
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(int(deadline.remainingTime())));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(settingsPath()));
}

QTEST_GUILESS_MAIN(TestStartupProcess)
#include "tst_startup_process.moc"
