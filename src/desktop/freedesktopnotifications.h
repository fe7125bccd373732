#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Every call is asynchronous,
// so a missing or hanging service holds nothing up and shows nothing.

#include "desktop/desktopnotifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

class FreedesktopNotifications : public QObject, public DesktopNotifications
{
    Q_OBJECT

public:
    static constexpr char serviceName[] = "org.freedesktop.Notifications";
    static constexpr char objectPath[] = "/org/freedesktop/Notifications";
    static constexpr char interfaceName[] = "org.freedesktop.Notifications";
    // The action the service reports when the notification itself is clicked.
    static constexpr char defaultAction[] = "default";

    // On the session bus, reached when the first notice is posted: most runs post
    // none, and the start of the program does not wait for the bus.
    explicit FreedesktopNotifications(QObject *parent = nullptr);
    FreedesktopNotifications(const QDBusConnection &bus, QObject *parent = nullptr);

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

    // The bus, connected to the service's signals on first use.
    QDBusConnection &bus();
    void askCapabilities();
    void send(const Notice &notice);
    void forget(uint id);

    std::optional<QDBusConnection> m_bus;
    bool m_listening = false;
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
