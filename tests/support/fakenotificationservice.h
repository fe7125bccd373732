#pragma once
// A notification service for tests: registers org.freedesktop.Notifications on a
// connection of its own to the session bus (the private bus of scripts/test),
// records every Notify call and can send the service's signals.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        uint id = 0;
    };

    explicit FakeNotificationService(const QStringList &capabilities,
                                     const QString &connectionName = QStringLiteral("fake"));
    ~FakeNotificationService() override;

    // False when the name could not be taken (errorString()).
    bool start();
    QString errorString() const { return m_error; }

    QList<Call> calls;

    // The user clicked the notification (ActionInvoked with this action key).
    void invokeAction(uint id, const QString &action);
    void closeNotification(uint id);

public slots:
    QStringList GetCapabilities() { return m_capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout);
    void CloseNotification(uint id) { closeNotification(id); }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

private:
    QStringList m_capabilities;
    QString m_connectionName;
    QDBusConnection m_bus;
    uint m_nextId = 1;
    QString m_error;
};
