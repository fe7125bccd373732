/*
 * Turns contact entries into XML or CSV bytes and reads such bytes back, working on its arguments
 * alone and keeping no state between calls. Both readers hand back a ReadResult in which a refused
 * document has an error text and no entries, so ok() is the first thing to ask. CSV takes one of
 * two paths, chosen by the first record: recognised foreign column names are read through
 * CsvColumns with the raw rows kept, anything else by position as four fixed fields. What the
 * writers escape and the order they write in must match what the readers undo.
 */
#include "addressbook/contactlistfile.h"

#include "addressbook/contactfiletext.h"
#include "addressbook/csvtable.h"
#include "core/xmlreader.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

const QString crLf = QStringLiteral("\r\n");
const QString csvHeader = QStringLiteral("Name,Country,Phone,Block");
// The header line is known by its second field.
const QString headerCountry = QStringLiteral("Country");

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

bool isControl(QChar c)
{
    // The codes below the blank, and DEL (0x7f). The blank itself (0x20) is not one, so a name
    // like "Ann Lee" goes through xmlAttribute and CsvField unchanged.
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// An escaped value as an attribute may hold it: an attribute's tabs and line breaks
// would come back as blanks unless written as references.
QString xmlAttribute(const QString &text)
{
    // Escaping comes before the references are put in: done afterwards, it would escape their
    // ampersands too, and a tab would read back as the text of its reference.
    QString value = ContactListFile::XmlEscape(text);
    if (std::none_of(value.cbegin(), value.cend(), isControl))
        return value;
    QString written;
    written.reserve(value.size() + 8);
    for (const QChar c : std::as_const(value)) {
        // DEL counts as a control character above, yet passes the last test here and is kept, as
        // XML 1.0 allows it.
        if (c == QLatin1Char('\t'))
            written += QLatin1String("&#9;");
        else if (c == QLatin1Char('\n'))
            written += QLatin1String("&#10;");
        else if (c == QLatin1Char('\r'))
            written += QLatin1String("&#13;");
        else if (c.unicode() >= 0x20)
            written += c;
    }
    return written;
}

bool isOwnHeader(const QStringList &fields)
{
    static const QStringList own{QStringLiteral("name"), QStringLiteral("country"),
                                 QStringLiteral("phone"), QStringLiteral("block")};
    // A header may have more columns than these four, but not fewer; the test also keeps the index
    // below in range.
    if (fields.size() < own.size())
        return false;
    for (qsizetype i = 0; i < own.size(); ++i) {
        if (fields.at(i).compare(own.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

QString ContactListFile::XmlEscape(const QString &text)
{
    QString escaped = text;
    // Replaced last, the ampersand of each entity written below would be escaped a second time.
    // The apostrophe can stay, since WriteXml puts values in double quotes.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

QString ContactListFile::CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled as
    // well: 5" pipe becomes "5"" pipe".
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList ContactListFile::SplitCsvLine(const QString &line)
{
    return CsvTable::split(line, QLatin1Char(','));
}

QString ContactListFile::TrimLine(const QString &line)
{
    return CsvTable::trim(line).toString();
}

QByteArray ContactListFile::WriteXml(const QList<ContactListEntry> &entries)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + crLf +
                   QStringLiteral("<contacts>") + crLf;
    for (const ContactListEntry &entry : entries) {
        // All four values go in with one arg call, which fills the markers in a single pass. With
        // chained calls a contact named "%2" would have its name replaced by the country.
        text += QStringLiteral(" <contact name=\"%1\" country=\"%2\" phone=\"%3\" block=\"%4\" />")
                    .arg(xmlAttribute(entry.name), xmlAttribute(entry.country),
                         xmlAttribute(entry.phone), QString::number(entry.blocked ? 1 : 0)) +
                crLf;
    }
    text += QStringLiteral("</contacts>") + crLf;
    return text.toUtf8();
}

QByteArray ContactListFile::WriteCsv(const QList<ContactListEntry> &entries,
                                     const CodePage &codePage)
{
    QByteArray bytes = codePage.encode(csvHeader + crLf);
    for (const ContactListEntry &entry : entries) {
        // ReadCsv takes its own form by position, so this order has to stay that of csvHeader and
        // of the indexes used there.
        const QString line = CsvField(entry.name) + QLatin1Char(',') + CsvField(entry.country) +
                             QLatin1Char(',') + CsvField(entry.phone) + QLatin1Char(',') +
                             (entry.blocked ? QLatin1Char('1') : QLatin1Char('0'));
        bytes += codePage.encode(line + crLf);
    }
    return bytes;
}

ContactListFile::ReadResult ContactListFile::ReadXml(const QByteArray &bytes)
{
    ReadResult read;
    // The reader takes UTF-8: a file saved as UTF-16 is turned into it first.
    const ContactFileText::Encoding encoding = ContactFileText::detect(bytes);
    QByteArray utf16AsUtf8;
    if (encoding == ContactFileText::Encoding::Utf16LeBom ||
        encoding == ContactFileText::Encoding::Utf16BeBom) {
        utf16AsUtf8 = ContactFileText::decode(bytes, CodePage()).toUtf8();
        // The bytes are UTF-8 by now, so a declaration still naming UTF-16 would contradict them.
        utf16AsUtf8.replace(R"(encoding="UTF-16")", R"(encoding="UTF-8")");
        utf16AsUtf8.replace(R"(encoding="utf-16")", R"(encoding="UTF-8")");
    }
    // Nothing was converted unless a UTF-16 mark was found; the reference then binds to the
    // caller's bytes without a copy.
    const QByteArray &document = utf16AsUtf8.isEmpty() ? bytes : utf16AsUtf8;
    const int error = ParseTags(
        document, [&read](const char *tagName, bool isEnd, const XMLTagParams *attributes) {
            if (isEnd || qstricmp(tagName, "contact") != 0)
                return;
            ContactListEntry entry;
            // A missing attribute reads as an empty one, so a contact without a phone attribute is
            // passed over like one whose phone is empty.
            entry.phone = utf8(GetTagParam(attributes, "phone", ""));
            if (entry.phone.isEmpty())
                return;
            entry.name = utf8(GetTagParam(attributes, "name", ""));
            entry.country = utf8(GetTagParam(attributes, "country", ""));
            entry.blocked = qstrcmp(GetTagParam(attributes, "block", ""), "1") == 0;
            read.entries.append(entry);
        });
    // Half a list would leave the user guessing which contacts came over.
    if (error != 0) {
        // The callback fills the list while the parse is still running, so contacts ahead of the
        // broken spot are already in it.
        read.entries.clear();
        read.error =
            QCoreApplication::translate("ContactListFile", "The file is not a well-formed XML "
                                                           "document. No contact was imported.");
    }
    return read;
}

ContactListFile::ReadResult ContactListFile::ReadCsv(const QByteArray &bytes,
                                                     const CodePage &codePage)
{
    ReadResult read;
    const QString text = ContactFileText::decode(bytes, codePage);
    QList<CsvTable::Record> records = CsvTable::records(text, CsvTable::detectSeparator(text));
    // Blank lines after the last contact are the end of the file, not a short line.
    while (!records.isEmpty() && records.constLast().blank)
        records.removeLast();
    // An empty file is no error: the result is ok() with no entries, and the caller decides what
    // to say about that.
    if (records.isEmpty())
        return read;

    // Refers into records, which must therefore stay unchanged for as long as this is used.
    const QStringList &first = records.constFirst().fields;
    if (!isOwnHeader(first)) {
        CsvColumns columns = CsvColumns::fromHeader(first);
        // A first line that is neither our header nor a recognised one falls through to the
        // reading by position, where it counts as a contact; that is how a file without a header
        // is read.
        if (columns.recognised()) {
            read.mapped = true;
            read.header = first;
            read.columns = columns;
            read.rows.reserve(records.size() - 1);
            for (qsizetype i = 1; i < records.size(); ++i) {
                if (!records.at(i).blank)
                    read.rows.append(records.at(i).fields);
            }
            // The rows are kept next to the entries, so that entries can be worked out again with
            // other columns.
            read.entries = MappedEntries(read.rows, read.columns);
            // MappedEntries drops a row for want of a phone and for nothing else, so the
            // difference is the count: 10 rows giving 7 entries means 3 without a phone.
            read.withoutPhone = int(read.rows.size() - read.entries.size());
            return read;
        }
    }

    read.entries.reserve(records.size());
    for (const CsvTable::Record &record : std::as_const(records)) {
        const QStringList &fields = record.fields;
        if (fields.size() < 4) {
            read.entries.clear();
            // The record's own line number is shown, not its place in the list, because a quoted
            // field may run over several lines.
            read.error = QCoreApplication::translate(
                             "ContactListFile", "Line %1 of the file holds fewer than the four "
                                                "fields Name,Country,Phone,Block. No contact was "
                                                "imported.")
                             .arg(record.line);
            return read;
        }
        ContactListEntry entry{fields.at(0), fields.at(1), fields.at(2),
                               fields.at(3) == QLatin1String("1")};
        // Tested on every record, not just the first, so a header repeated in the middle of joined
        // files is skipped too. The length test comes before this one: a line that is too short
        // refuses the file even if it has no phone.
        if (entry.phone.isEmpty() || entry.country == headerCountry || isOwnHeader(fields))
            continue;
        read.entries.append(entry);
    }
    return read;
}

QList<ContactListEntry> ContactListFile::MappedEntries(const QList<QStringList> &rows,
                                                       const CsvColumns &columns)
{
    QList<ContactListEntry> entries;
    entries.reserve(rows.size());
    for (const QStringList &row : rows) {
        ContactListEntry entry{columns.name(row), columns.country(row), columns.phone(row),
                               columns.blocked(row)};
        // Skipped rows make the result shorter than the input, so entries and rows must not be
        // paired by index.
        if (!entry.phone.isEmpty())
            entries.append(entry);
    }
    return entries;
}
