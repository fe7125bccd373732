#include "core/startup.h"

#include "core/buildconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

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

bool InstanceGuard::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // Age alone never makes the lock stale: only a holder that no longer runs does,
    // which QLockFile checks by the process id it wrote.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

QString BuildAppVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(BuildConfig::versionMajor)
        .arg(BuildConfig::versionMinor)
        .arg(BuildConfig::versionPatch)
        .arg(BuildConfig::versionTweak);
}

QString ResolveDataFolder(const QString &appDataFolder, const QString &executableFolder)
{
    QString folder;
    if (!appDataFolder.isEmpty()) {
        folder = QDir(appDataFolder).filePath(QStringLiteral("OvikClient"));
        if (!QDir().mkpath(folder))
            folder.clear();
    }
    if (folder.isEmpty())
        folder = QDir::cleanPath(executableFolder);
    return folder;
}

QString ResolveDataFolder()
{
    return ResolveDataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                             QCoreApplication::applicationDirPath());
}
