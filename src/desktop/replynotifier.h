#pragma once
// Tells the desktop about new replies while the main window is not the active
// window: the replies filed together (one synchronisation) give one notification
// per contact, with the contact's label and the start of its replies. Activating
// one brings the main window up on that contact. The sound and the tray icon are
// the message center's and do not depend on this.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class DesktopNotifications;
class ReplyNotificationHost;
struct ContactData;

class ReplyNotifier : public QObject
{
    Q_OBJECT

public:
    // One contact's notification.
    struct Notice {
        qint32 contactId = 0;
        QString summary;
        QString body;
    };

    // Characters of a reply shown before it is cut.
    static constexpr int bodyLength = 120;
    // Replies of one contact shown in one notification, the newest last.
    static constexpr int bodyReplies = 3;

    explicit ReplyNotifier(DesktopNotifications &notifications, QObject *parent = nullptr);
    ~ReplyNotifier() override;

    // The main window, once it exists; null: nothing is notified.
    void setHost(ReplyNotificationHost *host) { m_host = host; }

    // A reply newly filed in a contact's history; caption: the contact's caption
    // then. Collected until the program is back in its event loop, so that the
    // replies of one answer come out together.
    void ReplyFiled(qint32 contactId, const QString &caption, const QString &text);
    // Posts what was collected now: one notification per contact, in the order the
    // contacts first got a reply, unless the main window is active.
    void flush();

    // The notices the collected replies give, without posting them.
    QList<Notice> pendingNotices() const;
    // The start of a reply as a notification shows it: blanks and line breaks run
    // together, cut after bodyLength characters with an ellipsis.
    static QString replyStart(const QString &text);

private:
    struct Pending {
        qint32 contactId = 0;
        QString label;
        QStringList texts;
    };

    DesktopNotifications &m_notifications;
    ReplyNotificationHost *m_host = nullptr;
    QList<Pending> m_pending;
    QTimer m_flushTimer;
};
