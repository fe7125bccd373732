#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Every call is asynchronous,
// so a missing or hanging service holds nothing up and shows nothing.

#include "desktop/desktopnotifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>

class FreedesktopNotifications : public QObject, public DesktopNotifications
{
    Q_OBJECT

public:
    static constexpr char serviceName[] = "org.freedesktop.Notifications";
    static constexpr char objectPath[] = "/org/freedesktop/Notifications";
    static constexpr char interfaceName[] = "org.freedesktop.Notifications";
    // The action the service reports when the notification itself is clicked.
    static constexpr char defaultAction[] = "default";

    explicit FreedesktopNotifications(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                      QObject *parent = nullptr);

    void Notify(qint32 key, const QString &summary, const QString &body) override;
    void setActivated(Activated activated) override { m_activated = std::move(activated); }

signals:
    // The service answered a notice: shown, or not (no service, or it refused).
    void answered(qint32 key, bool shown);

private slots:
    // The service's signals; the ids are the ones Notify answered.
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Notice {
        qint32 key = 0;
        QString summary;
        QString body;
    };

    void askCapabilities();
    void send(const Notice &notice);
    void forget(uint id);

    QDBusConnection m_bus;
    enum class Capabilities { Unknown, Asking, Known };
    Capabilities m_capabilities = Capabilities::Unknown;
    bool m_actions = false;
    bool m_markup = false;
    // Posted while the capabilities are being asked for.
    QList<Notice> m_waiting;
    QHash<uint, qint32> m_keyById;
    QHash<qint32, uint> m_idByKey;
    Activated m_activated;
};
