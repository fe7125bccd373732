/*
 * Cuts an answer line at its TABs and reads single fields as numbers or yes/no values. Both number
 * readers go through digitsValue, which checks characters and range together, while ParseYesNo
 * never computes a value. The views from SplitFieldViews point into the caller's text, which must
 * outlive them; SplitFields copies them.
 */
#include "protocol/answerfields.h"

#include <limits>

namespace {

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Compared by hand because QChar::isDigit also accepts the digits of other scripts, which
        // the subtraction in digitsValue would misread.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The digits' value, or no value once it passes limit; a run of a thousand digits
// must not overflow on the way.
std::optional<quint64> digitsValue(QStringView digits, quint64 limit)
{
    if (!isDigits(digits))
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        // value is at most limit before this step, and the callers' limits fit in 32 bits, so ten
        // times as much still fits in 64.
        value = value * 10 + quint64(c.unicode() - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

QStringList SplitFields(QStringView line)
{
    const FieldViews views = SplitFieldViews(line);
    QStringList fields;
    fields.reserve(views.size());
    for (const QStringView field : views)
        fields.append(field.toString());
    return fields;
}

FieldViews SplitFieldViews(QStringView line)
{
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    FieldViews fields;
    qsizetype start = 0;
    for (qsizetype tab = line.indexOf(QLatin1Char('\t')); tab >= 0;
         tab = line.indexOf(QLatin1Char('\t'), start)) {
        fields.append(line.sliced(start, tab - start));
        start = tab + 1;
    }
    fields.append(line.sliced(start));
    return fields;
}

std::optional<qint32> ParseInt32(QStringView text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text = text.mid(1);
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not. The
    // sign is put back in 64 bits, where that magnitude fits.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint32>::max()) + 1
                                   : quint64(std::numeric_limits<qint32>::max());
    const std::optional<quint64> value = digitsValue(text, limit);
    if (!value)
        return std::nullopt;
    return negative ? qint32(-qint64(*value)) : qint32(*value);
}

std::optional<quint32> ParseUInt32(QStringView text)
{
    const std::optional<quint64> value = digitsValue(text, std::numeric_limits<quint32>::max());
    if (!value)
        return std::nullopt;
    return quint32(*value);
}

std::optional<bool> ParseYesNo(QStringView text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (text.startsWith(QLatin1Char('-')))
        text = text.mid(1);
    if (!isDigits(text))
        return std::nullopt;
    // Looking for a digit other than 0 avoids any overflow: "000" and "-0" are no, "-7" is yes.
    for (const QChar c : text) {
        if (c != QLatin1Char('0'))
            return true;
    }
    return false;
}
