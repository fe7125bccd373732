#include "core/startup.h"

#include "core/buildconfig.h"
#include "core/privatefolder.h"
#include "core/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace {
QString lockFailureReason(QLockFile::LockError error)
{
    if (error == QLockFile::PermissionError)
        return QStringLiteral("its folder cannot be written");
    if (error == QLockFile::LockFailedError)
        return QStringLiteral("it names no running copy of OvikClient, yet it cannot be removed "
                              "(delete it while OvikClient is not running)");
    return QStringLiteral("it cannot be created");
}
} // namespace

InstanceGuard::InstanceGuard(const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_path = QDir(dir).filePath(QStringLiteral("OvikClient.lock"));
}

InstanceGuard::~InstanceGuard() = default;

InstanceGuard::Outcome InstanceGuard::acquire()
{
    m_error.clear();
    m_lock = std::make_unique<QLockFile>(m_path);
    // Age alone never makes the lock stale: only a holder that no longer runs does,
    // which QLockFile checks by the process id it wrote.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Acquired;

    // Only a running instance is a reason to end quietly. Anything else (a folder
    // that cannot be written, a lock file that names no process, the lock of an
    // ended instance that cannot be removed) would otherwise keep the program from
    // ever starting, without a word.
    const QLockFile::LockError error = m_lock->error();
    const bool another = error == QLockFile::LockFailedError && holderRuns();
    m_lock.reset();
    if (another)
        return AnotherRunning;
    m_error = QStringLiteral("The lock file %1 that keeps OvikClient from running twice cannot "
                             "be taken: %2. OvikClient goes on without that check.")
                  .arg(QDir::toNativeSeparators(m_path), lockFailureReason(error));
    return Failed;
}

bool InstanceGuard::holderRuns() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
#ifdef Q_OS_UNIX
    // QLockFile removes the lock of a process that has ended when it can; when it
    // cannot, the process id it names tells.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return true;
#endif
}

QString BuildAppVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(BuildConfig::versionMajor)
        .arg(BuildConfig::versionMinor)
        .arg(BuildConfig::versionPatch)
        .arg(BuildConfig::versionTweak);
}

QString ResolveDataFolder(const QString &appDataFolder, const QString &executableFolder,
                          QString *notice)
{
    QString folder;
    QString wanted;
    if (!appDataFolder.isEmpty()) {
        folder = QDir(appDataFolder).filePath(QStringLiteral("OvikClient"));
        wanted = folder;
        // The folders above ours are the desktop's and keep their rights; ours holds
        // message texts, numbers and logins, so others may not even look inside.
        // Older versions left it and its files open to every local user.
        if (QDir().mkpath(appDataFolder) && PrivateFolder::make(folder))
            TidyDataFolder(folder);
        else
            folder.clear();
    }
    if (notice)
        notice->clear();
    if (folder.isEmpty()) {
        folder = QDir::cleanPath(executableFolder);
        if (notice) {
            *notice =
                wanted.isEmpty()
                    ? QCoreApplication::translate(
                          "DataFolder", "OvikClient cannot tell where your application data "
                                        "belongs. It keeps its settings and message histories "
                                        "in its own folder %1 instead.")
                          .arg(QDir::toNativeSeparators(folder))
                    : QCoreApplication::translate(
                          "DataFolder", "The folder %1 for OvikClient's settings and message "
                                        "histories cannot be created. OvikClient keeps them in "
                                        "its own folder %2 instead.")
                          .arg(QDir::toNativeSeparators(wanted), QDir::toNativeSeparators(folder));
        }
    }
    return folder;
}

void TidyDataFolder(const QString &folder)
{
    PrivateFolder::tighten(folder);
    // The settings file and the message histories: a run killed while replacing one
    // leaves the finished new file under a temporary name beside it.
    SafeFile::removeLeftovers(folder, QStringLiteral("OvikClient\\.settings"));
    SafeFile::removeLeftovers(QDir(folder).filePath(QStringLiteral("Messages")),
                              QStringLiteral("[0-9]+\\.xml"));
}

QString ResolveDataFolder(QString *notice)
{
    return ResolveDataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                             QCoreApplication::applicationDirPath(), notice);
}
