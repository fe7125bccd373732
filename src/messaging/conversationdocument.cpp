/*
 * Builds the conversation's HTML by joining strings, one message after another. Both html() forms
 * end in the span one, which wraps the output of paragraphs(); that puts the coloured header from
 * timeText() before the body from textHtml(). Text from outside, such as names, messages and
 * addresses, passes through an escaping step before it joins the markup. The object holds only the
 * web address and the time zone, so the same input gives the same document.
 */
#include "messaging/conversationdocument.h"

#include "messaging/linkdetection.h"
#include "protocol/resultcodes.h"

#include <QCoreApplication>

namespace {

const QLatin1String replyColour("#ff0000");
const QLatin1String sentColour("#0000ff");

// Paragraphs as the view's plain rich text had them: no gaps between them, and
// blanks kept as typed.
QString paragraph(const QString &body)
{
    return QLatin1String("<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap;\">") +
           body + QLatin1String("</p>\n");
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Escaped text with line breaks as <br />.
QString escaped(QStringView text)
{
    QString result;
    const qsizetype n = text.size();
    // First character not yet written; each line break flushes the run from here up to it.
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        result += text.sliced(start, i - start).toString().toHtmlEscaped();
        result += QLatin1String("<br />");
        // Takes the LF of a CR LF pair along with its CR, so "a\r\nb" gets one <br /> and "a\n\nb"
        // gets two.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    result += text.sliced(start).toString().toHtmlEscaped();
    return result;
}

QString anchor(const QUrl &url, QStringView shown)
{
    // toEncoded() gives plain ASCII, so Latin-1 loses nothing. Escaping is still needed for the
    // attribute: an "&" between query items becomes "&amp;".
    const QString href = QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
    return QLatin1String("<a href=\"") + href + QLatin1String("\">") + escaped(shown) +
           QLatin1String("</a>");
}

} // namespace

ConversationDocument::ConversationDocument(const QUrl &webUrl, const QTimeZone &timeZone)
    : m_webUrl(webUrl), m_timeZone(timeZone)
{
}

QString ConversationDocument::html(const ContactData &contact, const QDateTime &now) const
{
    return html(std::span<const MessageData>(contact.messages.begin(), contact.messages.end()),
                contact.name, now);
}

QString ConversationDocument::html(std::span<const MessageData> messages,
                                   const QString &contactName, const QDateTime &now) const
{
    QString body;
    for (const MessageData &message : messages)
        body += paragraphs(message, contactName, now);
    return QLatin1String("<html><body>\n") + body + QLatin1String("</body></html>\n");
}

QDate ConversationDocument::dayOf(const QDateTime &now) const
{
    // The zone is applied before the date is taken: 23:30 UTC is already the next day in a zone
    // two hours ahead.
    return now.toTimeZone(m_timeZone).date();
}

QString ConversationDocument::paragraphs(const MessageData &message, const QString &contactName,
                                         const QDateTime &now) const
{
    // An id of 0 marks a message sent from here; replies carry the service's id.
    const bool reply = message.id != 0;
    const QString sender =
        reply ? contactName : QCoreApplication::translate("ConversationDocument", "Me");
    const QString header = sender + QLatin1String(" (") + timeText(message.time, now, m_timeZone) +
                           QLatin1String("):");
    // The name is part of the header, so the header is escaped as a whole; a "<" in a contact's
    // name shows as typed.
    const QString colouredHeader = QLatin1String("<span style=\"color:") +
                                   (reply ? replyColour : sentColour) + QLatin1String(";\">") +
                                   header.toHtmlEscaped() + QLatin1String("</span> ");

    // The whole text must equal the code; a message that merely contains it is shown as ordinary
    // text.
    if (message.text != ResultCode::ServiceDisabled)
        return paragraph(colouredHeader + textHtml(message.text));

    const QUrl page = replyToOvikPage();
    // The name is put in before the sentence is escaped, so it needs no escaping of its own.
    const QString purchase =
        QCoreApplication::translate("ConversationDocument",
                                    "Please purchase the Reply-to-Ovik to see %1s reply.")
            .arg(sender);
    return paragraph(colouredHeader + purchase.toHtmlEscaped()) +
           paragraph(QLatin1String("<b>") +
                     QCoreApplication::translate("ConversationDocument", "Purchase now at:")
                         .toHtmlEscaped() +
                     QLatin1String("</b>")) +
           paragraph(anchor(page, page.toString()));
}

QString ConversationDocument::timeText(quint32 time, const QDateTime &now,
                                       const QTimeZone &timeZone)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(time), timeZone);
    const QTime clock = at.time();
    const QString hoursMinutes =
        twoDigits(clock.hour()) + QLatin1Char(':') + twoDigits(clock.minute());
    // Both dates are taken in the same zone; comparing with now's own date could call a message
    // from yesterday today's near midnight.
    if (at.date() == now.toTimeZone(timeZone).date())
        return hoursMinutes + QLatin1Char(':') + twoDigits(clock.second());
    const QDate date = at.date();
    // The month comes first and the year keeps two digits: 13 December 2026 at 09:15 gives
    // "12/13/26 - 09:15".
    return twoDigits(date.month()) + QLatin1Char('/') + twoDigits(date.day()) + QLatin1Char('/') +
           twoDigits(date.year() % 100) + QLatin1String(" - ") + hoursMinutes;
}

QString ConversationDocument::textHtml(QStringView text)
{
    QString result;
    qsizetype done = 0;
    // Relies on FindLinks() returning links in order and without overlap: done never passes
    // link.start, so the slice between two links has no negative length.
    for (const TextLink &link : FindLinks(text)) {
        result += escaped(text.sliced(done, link.start - done));
        result += anchor(link.url, text.sliced(link.start, link.length));
        done = link.start + link.length;
    }
    // The rest after the last link, or the whole text when there was none.
    result += escaped(text.sliced(done));
    return result;
}

QUrl ConversationDocument::replyToOvikPage() const
{
    QUrl page = m_webUrl;
    QString path = page.path();
    // Avoids a double slash: the path "/shop/" becomes "/shop/products/reply_to_ovik.html", and a
    // bare "/" becomes empty first. Only the path is replaced; the other parts of the address
    // stay.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    page.setPath(path + QLatin1String("/products/reply_to_ovik.html"));
    return page;
}
