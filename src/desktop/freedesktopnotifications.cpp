/*
 * Posts notifications over D-Bus without waiting for the service's replies. The first Notify()
 * with a connected bus subscribes to the service's signals and asks for its capabilities; notices
 * wait in a list until that answer comes, then send() posts them. Each successful reply ties the
 * service's id to the caller's key in two tables, which serve to replace a notification, to turn a
 * click back into its key and to drop closed ones.
 */
#include "desktop/freedesktopnotifications.h"

#include "core/buildconfig.h"
#include "desktop/desktopentry.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {
QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject *parent) : QObject(parent) {}

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
}

QDBusConnection &FreedesktopNotifications::bus()
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    // The flag is set only once the bus is connected, so a later call can still subscribe if this
    // one cannot; after that the subscription is not repeated.
    if (!m_listening && m_bus->isConnected()) {
        m_listening = true;
        // By the well-known name: the bus follows the service when it starts later
        // or is replaced.
        m_bus->connect(latin1(serviceName), latin1(objectPath), latin1(interfaceName),
                       QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
        m_bus->connect(latin1(serviceName), latin1(objectPath), latin1(interfaceName),
                       QStringLiteral("NotificationClosed"), this,
                       SLOT(onNotificationClosed(uint, uint)));
    }
    return *m_bus;
}

void FreedesktopNotifications::Notify(qint32 key, const QString &summary, const QString &body)
{
    if (!bus().isConnected())
        return;
    const Notice notice{key, summary, body};
    // Until the capabilities are known, it is open whether the body needs escaping and whether an
    // action may be offered, so the notice is queued.
    if (m_capabilities == Capabilities::Known) {
        send(notice);
        return;
    }
    m_waiting.append(notice);
    askCapabilities();
}

void FreedesktopNotifications::askCapabilities()
{
    if (m_capabilities == Capabilities::Asking)
        return;
    m_capabilities = Capabilities::Asking;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(latin1(serviceName), latin1(objectPath),
                                       latin1(interfaceName), QStringLiteral("GetCapabilities"));
    // The watcher is a child of this object: if the object goes first, the watcher goes too and
    // the lambda does not run.
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                if (reply.isError()) {
                    // Asked again with the next notice: the service may come later.
                    m_capabilities = Capabilities::Unknown;
                    m_actions = false;
                    m_markup = false;
                } else {
                    m_capabilities = Capabilities::Known;
                    m_actions = reply.value().contains(QStringLiteral("actions"));
                    m_markup = reply.value().contains(QStringLiteral("body-markup"));
                }
                // Runs after an error too: the notices then go out without an action and with the
                // body as it is, and answered() reports how each fared. exchange() empties the
                // list before the loop, so no notice is sent twice.
                for (const Notice &notice : std::exchange(m_waiting, {}))
                    send(notice);
            });
}

void FreedesktopNotifications::send(const Notice &notice)
{
    QStringList actions;
    // The list alternates identifier and label, so the two strings are one action.
    if (m_actions)
        actions << latin1(defaultAction)
                << QCoreApplication::translate("FreedesktopNotifications", "Show conversation");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), latin1(BuildConfig::appId));
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    // The text comes from outside: where the service reads markup, it stays text.
    const QString body = m_markup ? notice.body.toHtmlEscaped() : notice.body;

    QDBusMessage call = QDBusMessage::createMethodCall(
        latin1(serviceName), latin1(objectPath), latin1(interfaceName), QStringLiteral("Notify"));
    // The order and the exact D-Bus types are the service's Notify signature, hence 0u and
    // qint32(-1) rather than plain literals. Id 0 asks for a new notification, a known id replaces
    // that one, and -1 leaves the display time to the service.
    call << DesktopEntry::name() << m_idByKey.value(notice.key, 0u) << latin1(BuildConfig::iconName)
         << notice.summary << body << actions << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    const qint32 key = notice.key;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    emit answered(key, false);
                    return;
                }
                // Drops the key's former id before the new one is stored. If key 5 had id 12 and
                // the service answers 13, the entry from 12 to 5 must go, or a late close of 12
                // would remove the key's current id.
                forget(m_idByKey.value(key, 0u));
                m_idByKey.insert(key, reply.value());
                m_keyById.insert(reply.value(), key);
                emit answered(key, true);
            });
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    // An id missing from the table, such as one of another program's notification, is ignored.
    const auto it = m_keyById.constFind(id);
    if (it == m_keyById.cend() || action != latin1(defaultAction))
        return;
    // Copied out first, so that nothing rests on the iterator while the callback runs.
    const qint32 key = *it;
    if (m_activated)
        m_activated(key);
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint /*reason*/)
{
    forget(id);
}

void FreedesktopNotifications::forget(uint id)
{
    const auto it = m_keyById.constFind(id);
    if (it == m_keyById.cend())
        return;
    // Both tables change together. The key is read through the iterator, so the erase has to come
    // last.
    m_idByKey.remove(*it);
    m_keyById.erase(it);
}
