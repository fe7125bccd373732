/*
 * Checks the start of the program: the version text, the choice of the data folder, and the lock
 * that lets one instance run per folder. Taking over the lock of a dead process needs a real
 * second process, so the test program starts itself with --hold-lock and a folder; main() then
 * takes the lock, reports it and waits to be killed. Without those arguments main() runs the
 * tests. The remaining tests work on temporary folders within this one process.
 */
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
    void lockThatCannotBeTakenSaysWhy_data();
    void lockThatCannotBeTakenSaysWhy();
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
    // The trailing slash of the fallback folder is dropped: "/opt/ovik/" comes back as
    // "/opt/ovik".
    QCOMPARE(ResolveDataFolder(blocker.fileName(), QStringLiteral("/opt/ovik/")),
             QStringLiteral("/opt/ovik"));
    // An empty base leads to the fallback as well, without a trailing slash to drop this time.
    QCOMPARE(ResolveDataFolder(QString(), QStringLiteral("/opt/ovik")),
             QStringLiteral("/opt/ovik"));

    // And it is said: which folder was wanted and where the files go instead.
    QString notice = QStringLiteral("stale");
    QCOMPARE(ResolveDataFolder(blocker.fileName(), QStringLiteral("/opt/ovik/"), &notice),
             QStringLiteral("/opt/ovik"));
    QVERIFY2(notice.contains(blocker.fileName() + QStringLiteral("/OvikClient")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("/opt/ovik")), qPrintable(notice));
    ResolveDataFolder(QString(), QStringLiteral("/opt/ovik"), &notice);
    QVERIFY2(notice.contains(QStringLiteral("/opt/ovik")), qPrintable(notice));
    // A call that succeeds must clear the notice, or the text of the failed call before it would
    // still be shown.
    ResolveDataFolder(base.path(), QStringLiteral("/opt/ovik"), &notice);
    QVERIFY(notice.isEmpty());
}

void TestStartup::secondGuardRefused()
{
    QTemporaryDir dir;
    InstanceGuard first(dir.path());
    QCOMPARE(first.acquire(), InstanceGuard::Acquired);
    InstanceGuard second(dir.path());
    QCOMPARE(second.acquire(), InstanceGuard::AnotherRunning);
    // Being refused because of another instance is a normal outcome, so it carries no error text;
    // only Failed does.
    QVERIFY(second.errorString().isEmpty());
}

void TestStartup::lockOfKilledProcessIsTakenOver()
{
    QTemporaryDir dir;
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--hold-lock"), dir.path()});
    // Waiting for the child's line makes sure it holds the lock before the next guard tries;
    // otherwise this process could get there first.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    InstanceGuard blocked(dir.path());
    QCOMPARE(blocked.acquire(), InstanceGuard::AnotherRunning);

    ::kill(pid_t(holder.processId()), SIGKILL);
    // Waiting also collects the dead child. Until then its process id would still exist, and the
    // lock could seem to have a living owner.
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(blocked.lockPath())); // left behind by the killed process

    InstanceGuard next(dir.path());
    QCOMPARE(next.acquire(), InstanceGuard::Acquired);
}

void TestStartup::lockThatCannotBeTakenSaysWhy_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::newRow("folder missing") << QStringLiteral("missing");
    QTest::newRow("empty lock file") << QStringLiteral("empty lock");
    // Permissions do not stop the superuser: there the row would prove nothing.
    QTemporaryDir probe;
    // Takes away write permission and then tries to create a file. If that still works,
    // permissions do not bind this user and the row is left out.
    QFile::setPermissions(probe.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFile(probe.filePath(QStringLiteral("x"))).open(QIODevice::WriteOnly))
        QTest::newRow("folder not writable") << QStringLiteral("read-only");
    QFile::setPermissions(probe.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestStartup::lockThatCannotBeTakenSaysWhy()
{
    QFETCH(QString, setUp);
    QTemporaryDir dir;
    QString folder = dir.path();
    if (setUp == QLatin1String("missing"))
        folder = dir.filePath(QStringLiteral("missing"));
    InstanceGuard guard(folder);
    if (setUp == QLatin1String("empty lock")) {
        // What a crash right after creating the lock leaves: it names no process.
        QFile lock(guard.lockPath());
        // Nothing is written, so the file stays at zero length. The expected outcome is Failed,
        // not AnotherRunning, because no owner can be read from it.
        QVERIFY(lock.open(QIODevice::WriteOnly));
    }
    if (setUp == QLatin1String("read-only"))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    const InstanceGuard::Outcome outcome = guard.acquire();
    // Restored before any check, since a failing QCOMPARE returns at once and would leave a folder
    // whose contents cannot be removed. For the missing folder this call has no effect.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(outcome, InstanceGuard::Failed);
    QVERIFY2(guard.errorString().contains(QDir::toNativeSeparators(guard.lockPath())),
             qPrintable(guard.errorString()));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The helper mode of lockOfKilledProcessIsTakenOver. If the lock is not acquired it exits
    // without printing, and the waiting test fails at waitForReadyRead.
    if (argc == 3 && QByteArrayView(argv[1]) == "--hold-lock") {
        InstanceGuard guard(QString::fromLocal8Bit(argv[2]));
        if (guard.acquire() != InstanceGuard::Acquired)
            return 1;
        fputs("locked\n", stdout);
        // Standard output is a pipe here and therefore buffered; without the flush the line would
        // not reach the parent.
        fflush(stdout);
        // Never returns, so the guard is not destroyed and the lock stays until the process is
        // killed.
        for (;;)
            QThread::sleep(1);
    }
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
