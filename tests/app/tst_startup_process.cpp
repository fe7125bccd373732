// The program as a process: first start, second instance, stale lock.

#include "core/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

class TestStartupProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstStartWritesProxyAndGeneralOnly();
    void secondInstanceEndsAtOnceAndTouchesNothing();
    void lockOfKilledInstanceDoesNotBlock();

private:
    int runProgram(int timeoutMs = 60000);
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
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ExeOwner);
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

int TestStartupProcess::runProgram(int timeoutMs)
{
    QProcess program;
    program.setProcessEnvironment(environmentFor(m_home->path()));
    program.start(QStringLiteral(OVIKCLIENT_BINARY), {});
    if (!program.waitForFinished(timeoutMs)) {
        program.kill();
        program.waitForFinished();
        return -1;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
}

bool TestStartupProcess::startHolder(QProcess &holder)
{
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--hold-lock"), m_home->filePath(QStringLiteral("runtime"))});
    return holder.waitForReadyRead(10000) && holder.readLine().trimmed() == "locked";
}

void TestStartupProcess::firstStartWritesProxyAndGeneralOnly()
{
    QCOMPARE(runProgram(), 0);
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
    QCOMPARE(runProgram(10000), 0);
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
    QCOMPARE(runProgram(), 0);
    QVERIFY(QFile::exists(settingsPath()));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Stands in for a running program: holds the instance lock until killed.
    if (argc == 3 && QByteArrayView(argv[1]) == "--hold-lock") {
        InstanceGuard guard(QString::fromLocal8Bit(argv[2]));
        if (!guard.acquire())
            return 1;
        fputs("locked\n", stdout);
        fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    TestStartupProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_process.moc"
