/*
 * Turns autostart and shortcuts into desktop entry files, one per folder and all under the same
 * file name. The folders and the program's path are fixed at construction; SetAutorun() and
 * CreateShortcut() pick a target path and hand it to writeEntry(), which creates the folder,
 * writes the text and sets the permissions. Both clear the shared error text first, so
 * errorString() speaks of the latest of these calls.
 */
#include "desktop/freedesktopintegration.h"

#include "core/buildconfig.h"
#include "core/safefile.h"
#include "desktop/desktopentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// In Unix terms this is mode 0644, and the launcher set below, with its execute bits, is 0755.
const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
// File managers start a launcher on the desktop only when it is executable.
const QFileDevice::Permissions launcher = readable | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther;

QString entryName()
{
    return QString::fromLatin1(BuildConfig::desktopFileName);
}
} // namespace

FreedesktopIntegration::Folders FreedesktopIntegration::Folders::fromEnvironment()
{
    // Qt reads XDG_CONFIG_HOME, XDG_DATA_HOME and the desktop folder of the user's
    // user-dirs.dirs (a home folder "Desktop" when it names none).
    Folders folders;
    folders.autostart = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/autostart");
    folders.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    folders.applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return folders;
}

FreedesktopIntegration::FreedesktopIntegration(const QString &executable)
    : FreedesktopIntegration(Folders::fromEnvironment(), executable)
{
}

// An empty executable is replaced here, once, by the running program's path, so the application
// object must already exist in that case. Entries written later use the stored path.
FreedesktopIntegration::FreedesktopIntegration(const Folders &folders, const QString &executable)
    : m_folders(folders),
      m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable)
{
}

QString FreedesktopIntegration::autostartPath() const
{
    return m_folders.autostart + u'/' + entryName();
}

QString FreedesktopIntegration::shortcutPath(int kind) const
{
    // An empty result means "no place for this kind", which CreateShortcut() takes as success
    // without writing. That covers an unknown folder as well as a number outside the enum, such as
    // 7.
    switch (kind) {
    case Desktop:
        return m_folders.desktop.isEmpty() ? QString() : m_folders.desktop + u'/' + entryName();
    case StartMenu:
    case ProgramsMenu:
        // One menu holds the program: both kinds are the same entry.
        return m_folders.applications.isEmpty() ? QString()
                                                : m_folders.applications + u'/' + entryName();
    default: return QString();
    }
}

bool FreedesktopIntegration::AutorunValueExists() const
{
    // The file's presence alone decides; its content is not read, so an entry that starts another
    // path counts too.
    return QFileInfo::exists(autostartPath());
}

bool FreedesktopIntegration::SetAutorun(bool on)
{
    m_error.clear();
    if (on)
        return writeEntry(autostartPath(), readable);
    QFile entry(autostartPath());
    // Switching off what is already off succeeds, since a missing file is the wanted state.
    if (!entry.exists() || entry.remove())
        return true;
    // Left in place, the program would still start with the session.
    m_error = QCoreApplication::translate("FreedesktopIntegration", "Could not remove %1: %2")
                  .arg(QDir::toNativeSeparators(entry.fileName()), entry.errorString());
    return false;
}

bool FreedesktopIntegration::CreateShortcut(int kind)
{
    m_error.clear();
    const QString path = shortcutPath(kind);
    if (path.isEmpty())
        return true;
    // The kind matters for more than the path: only the entry in the desktop folder gets the
    // execute bits.
    return writeEntry(path, kind == Desktop ? launcher : readable);
}

bool FreedesktopIntegration::writeEntry(const QString &path, QFileDevice::Permissions permissions)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString shown = QDir::toNativeSeparators(path);
    // mkpath() creates missing parent folders too and also succeeds when the folder is already
    // there, so a repeated call passes through.
    if (!QDir().mkpath(folder)) {
        m_error =
            QCoreApplication::translate("FreedesktopIntegration", "Could not create the folder %1.")
                .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QByteArray text = DesktopEntry::text(m_executable);
    const SafeFile::Result written = SafeFile::write(path, text, SafeFile::Access::Usual);
    if (!written.ok()) {
        m_error = QCoreApplication::translate("FreedesktopIntegration", "Could not write %1: %2")
                      .arg(shown, written.error);
        return false;
    }
    // This has to follow the write, because it needs the file. If it fails, the caller gets false
    // although the new entry is already in place.
    if (!QFile::setPermissions(path, permissions)) {
        m_error = QCoreApplication::translate("FreedesktopIntegration",
                                              "Could not set the permissions of %1.")
                      .arg(shown);
        return false;
    }
    return true;
}
