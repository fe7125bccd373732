#pragma once
// The conversation with one contact as the HTML document the conversation view
// shows: one paragraph per message, oldest first, each opening with a coloured
// header (the sender and the time), then the message text, escaped and with its
// web addresses as links.

#include "core/contactdata.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <span>

class ConversationDocument
{
public:
    // webUrl: the service's web site, where the Reply-to-Ovik product page lives.
    // Times are shown in timeZone.
    explicit ConversationDocument(const QUrl &webUrl,
                                  const QTimeZone &timeZone = QTimeZone::systemTimeZone());

    // The whole document for the contact's messages. now decides which messages
    // are from today. A reply's header is red and names the contact, a sent
    // message's is blue and says "Me"; the blank after the header's colon is not
    // coloured. A message whose text is exactly "E_SERVICE_DISABLED" stands for a
    // reply the account may not read: it becomes a purchase sentence, a bold
    // "Purchase now at:" and the product page as a link.
    QString html(const ContactData &contact, const QDateTime &now) const;
    // The same document for some of a contact's messages (contactName is whose
    // replies they are): html() of a contact that had only these.
    QString html(std::span<const MessageData> messages, const QString &contactName,
                 const QDateTime &now) const;

    // The day now falls on where the times are shown: a time text depends on now
    // only through it.
    QDate dayOf(const QDateTime &now) const;

    // "14:03:27" for a time on the same day as now, else "12/13/26 - 09:15".
    static QString timeText(quint32 time, const QDateTime &now, const QTimeZone &timeZone);
    // Text as HTML: escaped, line breaks as <br />, web addresses as links.
    static QString textHtml(QStringView text);

    // The web site's address with the path "/products/reply_to_ovik.html".
    QUrl replyToOvikPage() const;

private:
    QString paragraphs(const MessageData &message, const QString &contactName,
                       const QDateTime &now) const;

    QUrl m_webUrl;
    QTimeZone m_timeZone;
};
