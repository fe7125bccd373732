/*
 * Works out how many messages a text will take and whether it can be sent at all. CountMessage()
 * measures the text with its line breaks turned into CR LF, adds the room the user name takes, and
 * picks the sizes by character set; CounterText() puts the result into words. SendButtonEnabled()
 * relies on HasMessageText(), which looks for one character that is not blank.
 */
#include "messaging/composerrules.h"

#include <QCoreApplication>

namespace {

constexpr int plainSingle = 160;
constexpr int plainPart = 153;
constexpr int unicodeSingle = 70;
constexpr int unicodePart = 67;

bool isBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

bool needsUnicode(QStringView text)
{
    for (const QChar c : text) {
        // One character above 127, such as "é", moves the whole text to the smaller Unicode sizes.
        if (c.unicode() > 127)
            return true;
    }
    return false;
}

} // namespace

QString WithCrLfBreaks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // Skips the LF of an existing pair, so CR LF stays one break, while LF followed by CR
            // gives two.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QLatin1String("\r\n");
        } else if (c == QLatin1Char('\n')) {
            result += QLatin1String("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

MessageCount CountMessage(QStringView text, QStringView userName)
{
    const QString crLf = WithCrLfBreaks(text);
    const bool unicode = needsUnicode(crLf);
    const int single = unicode ? unicodeSingle : plainSingle;
    const int perPart = unicode ? unicodePart : plainPart;

    const int overhead = int(userName.size()) + 2;
    MessageCount count;
    count.length = int(crLf.size());
    const int total = count.length + overhead;
    // The division rounds up. With a user name of 5 the overhead is 7: 153 plain characters total
    // 160 and fit one message, 154 total 161 and need two.
    count.parts = total <= single ? 1 : (total + perPart - 1) / perPart;
    // A text of exactly one part's length shows what still fits into a single
    // message, as the service's own counter does.
    count.limit = count.parts > 1 && count.length != perPart ? perPart : single - overhead;
    return count;
}

QString CounterText(const MessageCount &count)
{
    // That second case reads "154/153 (2 messages will be sent)".
    QString text = QString::number(count.length) + QLatin1Char('/') + QString::number(count.limit);
    if (count.parts > 1)
        text += QCoreApplication::translate("ComposerRules", " (%1 messages will be sent)")
                    .arg(count.parts);
    return text;
}

bool HasMessageText(QStringView text)
{
    for (const QChar c : text) {
        if (!isBlank(c))
            return true;
    }
    return false;
}

bool SendButtonEnabled(bool tickedContactExists, QStringView text)
{
    return tickedContactExists && HasMessageText(text);
}
