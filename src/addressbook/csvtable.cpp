/*
 * Cuts the text of a spreadsheet file into records and those into fields. records first finds
 * where a record ends, following quotes only to tell which line ends count, then trims it and
 * hands it to split, which drops the quotes and builds the fields. The separator comes from the
 * caller; detectSeparator works one out from the first record. No state is kept between calls.
 */
#include "addressbook/csvtable.h"

namespace {

const QChar quote = QLatin1Char('"');
const QChar cr = QLatin1Char('\r');
const QChar lf = QLatin1Char('\n');

bool isLineEnd(QChar c)
{
    return c == cr || c == lf;
}

// The length of the line end at i (CR LF counts as one), 0 when there is none.
qsizetype lineEndAt(QStringView text, qsizetype i)
{
    if (text.at(i) == lf)
        return 1;
    if (text.at(i) != cr)
        return 0;
    // The size check keeps a CR that is the last character from being read past.
    return i + 1 < text.size() && text.at(i + 1) == lf ? 2 : 1;
}

} // namespace

QStringView CsvTable::trim(QStringView text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    // Compares with 0x20, so tabs and line ends go too, while a no-break space stays. The result
    // is a view into text and is valid only as long as that is.
    while (first < end && text.at(first).unicode() <= 0x20)
        ++first;
    while (end > first && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.sliced(first, end - first);
}

QChar CsvTable::detectSeparator(QStringView text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips this twice and so changes nothing, which spares a look ahead.
        if (c == quote) {
            quoted = !quoted;
        } else if (!quoted) {
            if (isLineEnd(c))
                break;
            if (c == QLatin1Char(','))
                ++commas;
            else if (c == QLatin1Char(';'))
                ++semicolons;
            else if (c == QLatin1Char('\t'))
                ++tabs;
        }
    }
    // Our own lines hold three commas at least, whatever their names hold.
    if (commas >= 3)
        return QLatin1Char(',');
    // A tie with commas goes to the comma and a tie with tabs to the semicolon: "a,b;c" is split
    // at commas, "a;b;c" at semicolons.
    if (semicolons > commas && semicolons >= tabs)
        return QLatin1Char(';');
    if (tabs > commas && tabs > semicolons)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

QStringList CsvTable::split(QStringView record, QChar separator)
{
    // Without this an empty record would come out as one empty field.
    if (record.isEmpty())
        return {};
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record.at(i);
        if (quoted) {
            if (c != quote) {
                field += c;
            } else if (i + 1 < record.size() && record.at(i + 1) == quote) {
                // Keeps one quote of the pair and skips the other. Split at semicolons, "a
                // ""b"";c";d gives the fields a "b";c and d.
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == quote) {
            quoted = true;
        } else if (c == separator) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it; "a," thus gives "a" and an empty field.
    fields.append(field);
    return fields;
}

QList<CsvTable::Record> CsvTable::records(QStringView text, QChar separator)
{
    QList<Record> records;
    int line = 1;
    qsizetype start = 0;
    while (start < text.size()) {
        const int firstLine = line;
        bool quoted = false;
        qsizetype i = start;
        qsizetype endLength = 0;
        int linesInside = 0;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == quote) {
                quoted = !quoted;
            } else if (isLineEnd(c)) {
                const qsizetype length = lineEndAt(text, i);
                if (!quoted) {
                    endLength = length;
                    break;
                }
                ++linesInside;
                // Steps onto the LF of a CR LF, so that the pair counts as one line.
                i += length - 1;
            }
        }
        if (quoted) {
            // An open quote at the end of the file: the record is its first line.
            linesInside = 0;
            endLength = 0;
            // Searches again from the record's start, now ignoring quotes. The lines after it
            // become records of their own, hence the count of inner lines goes back to 0.
            for (i = start; i < text.size() && !isLineEnd(text.at(i)); ++i) {
            }
            if (i < text.size())
                endLength = lineEndAt(text, i);
        }
        const QStringView body = trim(text.sliced(start, i - start));
        records.append(Record{split(body, separator), firstLine, body.isEmpty()});
        line += linesInside + (endLength > 0 ? 1 : 0);
        // endLength is 0 only at the end of the text, so each round moves start forward or ends
        // the loop.
        start = i + endLength;
    }
    return records;
}
