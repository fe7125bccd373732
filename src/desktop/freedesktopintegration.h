#pragma once
// The desktop integration of freedesktop desktops (Linux): desktop entries in the
// session's autostart folder, the user's desktop folder and the user's menu.

#include "desktop/desktopintegration.h"

#include <QFileDevice>
#include <QString>

class FreedesktopIntegration : public DesktopIntegration
{
public:
    // Where the entries go; fromEnvironment() takes the user's XDG folders.
    struct Folders {
        QString autostart;
        QString desktop;
        QString applications;

        static Folders fromEnvironment();
    };

    // executable: the program the entries start; empty: the running one.
    explicit FreedesktopIntegration(const QString &executable = QString());
    FreedesktopIntegration(const Folders &folders, const QString &executable);

    bool AutorunValueExists() const override;
    bool SetAutorun(bool on) override;
    bool CreateShortcut(int kind) override;
    QString errorString() const override { return m_error; }

    // The file each entry lives in; empty for a kind that has no place.
    QString autostartPath() const;
    QString shortcutPath(int kind) const;

private:
    bool writeEntry(const QString &path, QFileDevice::Permissions permissions);

    Folders m_folders;
    QString m_executable;
    QString m_error;
};
