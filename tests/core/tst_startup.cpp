#include "core/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void versionHasFourNumbers();
    void dataFolderCreatedUnderAppData();
    void dataFolderFallsBackToExecutableFolder();
    void secondGuardRefused();
    void lockOfKilledProcessIsTakenOver();
};

void TestStartup::versionHasFourNumbers()
{
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                .match(BuildAppVersion())
                .hasMatch());
}

void TestStartup::dataFolderCreatedUnderAppData()
{
    QTemporaryDir base;
    const QString folder = ResolveDataFolder(base.path(), QStringLiteral("/exe"));
    QCOMPARE(folder, base.path() + QStringLiteral("/OvikClient"));
    QVERIFY(QDir(folder).exists());
}

void TestStartup::dataFolderFallsBackToExecutableFolder()
{
    QTemporaryDir base;
    // A plain file where the folder should be makes creating it fail.
    QFile blocker(base.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(ResolveDataFolder(blocker.fileName(), QStringLiteral("/opt/ovik/")),
             QStringLiteral("/opt/ovik"));
    QCOMPARE(ResolveDataFolder(QString(), QStringLiteral("/opt/ovik")),
             QStringLiteral("/opt/ovik"));
}

void TestStartup::secondGuardRefused()
{
    QTemporaryDir dir;
    InstanceGuard first(dir.path());
    QVERIFY(first.acquire());
    InstanceGuard second(dir.path());
    QVERIFY(!second.acquire());
}

void TestStartup::lockOfKilledProcessIsTakenOver()
{
    QTemporaryDir dir;
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--hold-lock"), dir.path()});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    InstanceGuard blocked(dir.path());
    QVERIFY(!blocked.acquire());

    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(blocked.lockPath())); // left behind by the killed process

    InstanceGuard next(dir.path());
    QVERIFY(next.acquire());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArrayView(argv[1]) == "--hold-lock") {
        InstanceGuard guard(QString::fromLocal8Bit(argv[2]));
        if (!guard.acquire())
            return 1;
        fputs("locked\n", stdout);
        fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
