/*
 * Splits each answer line into fields, drops lines that fail the checks, and pairs each kept reply
 * with a numeric contact id.
 */
#include "messaging/replyanswer.h"

#include "protocol/answerfields.h"

#include <limits>

ReplyAnswer ReadReplyAnswer(const AnswerLines &lines)
{
    ReplyAnswer replies;
    replies.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        if (std::optional<ReplyLine> parsed = ReadReplyLine(line))
            replies.push_back(std::move(*parsed));
    }
    return replies;
}

std::optional<ReplyLine> ReadReplyLine(const QString &line)
{
    const QStringList fields = SplitFields(line);
    if (fields.size() < 4)
        return std::nullopt;
    const std::optional<qint32> id = ParseInt32(fields.at(0));
    // Id 0 marks messages the user sent in the histories, so no reply may carry it.
    if (!id || *id <= 0)
        return std::nullopt;
    return ReplyLine{fields.at(0), ReplyData{*id, fields.at(1), fields.at(2), fields.at(3)},
                     LeadingContactId(fields.at(2))};
}

qint32 LeadingContactId(QStringView field)
{
    qint64 value = 0;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        // Checked after each digit, so a long run of digits cannot overflow the qint64: "12ab3"
        // gives 12, "2147483648" gives 0.
        if (value > std::numeric_limits<qint32>::max())
            return 0;
    }
    return qint32(value);
}
