#include "desktop/replynotifier.h"

#include "addressbook/addressbooklookup.h"
#include "core/contactdata.h"
#include "desktop/desktopnotifications.h"
#include "desktop/replynotificationhost.h"

#include <algorithm>

ReplyNotifier::ReplyNotifier(DesktopNotifications &notifications, QObject *parent)
    : QObject(parent), m_notifications(notifications)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &ReplyNotifier::flush);
    m_notifications.setActivated([this](qint32 contactId) {
        if (m_host)
            m_host->ShowReplyContact(contactId);
    });
}

ReplyNotifier::~ReplyNotifier()
{
    m_notifications.setActivated({});
}

void ReplyNotifier::ReplyFiled(qint32 contactId, const QString &caption, const QString &text)
{
    // The label is the one of the moment: the contacts may be read again, and their
    // records replaced, before the notice goes out.
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [contactId](const Pending &p) { return p.contactId == contactId; });
    if (it == m_pending.end())
        it = m_pending.insert(m_pending.end(), Pending{contactId, caption, {}});
    it->texts.append(text);
    if (it->texts.size() > bodyReplies)
        it->texts.removeFirst();
    m_flushTimer.start();
}

QList<ReplyNotifier::Notice> ReplyNotifier::pendingNotices() const
{
    QList<Notice> notices;
    notices.reserve(m_pending.size());
    for (const Pending &pending : m_pending) {
        QStringList lines;
        for (const QString &text : pending.texts)
            lines.append(replyStart(text));
        notices.append({pending.contactId, pending.label, lines.join(u'\n')});
    }
    return notices;
}

void ReplyNotifier::flush()
{
    m_flushTimer.stop();
    const QList<Notice> notices = pendingNotices();
    m_pending.clear();
    // Where the user works in the main window, the tree and the sound say it all.
    if (!m_host || m_host->mainWindowActive())
        return;
    for (const Notice &notice : notices)
        m_notifications.Notify(notice.contactId, notice.summary, notice.body);
}

QString ReplyNotifier::replyStart(const QString &text)
{
    const QString line = text.simplified();
    if (line.size() <= bodyLength)
        return line;
    QString start = line.left(bodyLength);
    if (start.back().isHighSurrogate())
        start.chop(1);
    // Cut between words where one ends in the last third.
    const qsizetype blank = start.lastIndexOf(u' ');
    if (blank > bodyLength * 2 / 3)
        start.truncate(blank);
    return start + QChar(0x2026);
}
