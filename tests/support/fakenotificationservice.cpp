/*
 * Answers notification calls over the real session bus, so the code under test goes through actual
 * D-Bus messages. The constructor connects, start() must succeed before calls can arrive, and the
 * destructor gives up the object, the name and the connection. The ids that Notify returns are the
 * ones a test hands to invokeAction() and closeNotification().
 */
#include "support/fakenotificationservice.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

// Qt finds connections by name, so two instances alive together need different names or they share
// one connection.
FakeNotificationService::FakeNotificationService(const QStringList &capabilities,
                                                 const QString &connectionName)
    : m_capabilities(capabilities), m_connectionName(connectionName),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{
}

FakeNotificationService::~FakeNotificationService()
{
    m_bus.unregisterObject(path);
    m_bus.unregisterService(service);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakeNotificationService::start()
{
    if (!m_bus.isConnected()) {
        m_error = m_bus.lastError().message();
        return false;
    }
    // The object is exported before the name is claimed, so a client that sees the name appear can
    // call it at once.
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots)) {
        m_error = QStringLiteral("cannot register the object");
        return false;
    }
    if (!m_bus.registerService(service)) {
        m_error = m_bus.lastError().message();
        return false;
    }
    return true;
}

uint FakeNotificationService::Notify(const QString &appName, uint replacesId,
                                     const QString &appIcon, const QString &summary,
                                     const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int timeout)
{
    // A replacement keeps its id and uses up no new one: two fresh calls and then one with
    // replacesId 1 return 1, 2 and 1.
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    calls.append({appName, replacesId, appIcon, summary, body, actions, hints, timeout, id});
    return id;
}

QString FakeNotificationService::GetServerInformation(QString &vendor, QString &version,
                                                      QString &specVersion)
{
    // Qt D-Bus sends the return value first and then the reference parameters, in order, as
    // further reply values.
    vendor = QStringLiteral("OvikClient tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

void FakeNotificationService::invokeAction(uint id, const QString &action)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(path, service, QStringLiteral("ActionInvoked"));
    signal << id << action;
    m_bus.send(signal);
}

void FakeNotificationService::closeNotification(uint id)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(path, service, QStringLiteral("NotificationClosed"));
    // The cast keeps the second argument unsigned on the wire; a plain int would change the
    // signal's signature.
    signal << id << uint(3);
    m_bus.send(signal);
}
