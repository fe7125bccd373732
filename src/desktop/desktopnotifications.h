#pragma once
// Notifications on the user's desktop: a short summary and body that the desktop
// shows outside the program's windows, which the user can activate. A port; each
// platform has its back end.

#include <QString>

#include <functional>

class DesktopNotifications
{
public:
    // The user activated the notification posted under this key.
    using Activated = std::function<void(qint32 key)>;

    virtual ~DesktopNotifications() = default;

    // Shows a notification; one of this program still shown under the same key is
    // replaced. Never waits for the desktop and never reports a failure: without a
    // notification service nothing is shown.
    virtual void Notify(qint32 key, const QString &summary, const QString &body) = 0;
    virtual void setActivated(Activated activated) = 0;
};
