#include "addressbook/contactlistfile.h"

#include "core/xmlreader.h"

#include <QCoreApplication>

namespace {

const QString crLf = QStringLiteral("\r\n");
const QString csvHeader = QStringLiteral("Name,Country,Phone,Block");
// The header line is known by its second field.
const QString headerCountry = QStringLiteral("Country");

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString ContactListFile::XmlEscape(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

QString ContactListFile::CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList ContactListFile::SplitCsvLine(const QString &line)
{
    if (line.isEmpty())
        return {};
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

QString ContactListFile::TrimLine(const QString &line)
{
    qsizetype first = 0;
    qsizetype end = line.size();
    while (first < end && line.at(first).unicode() <= 0x20)
        ++first;
    while (end > first && line.at(end - 1).unicode() <= 0x20)
        --end;
    return line.sliced(first, end - first);
}

QByteArray ContactListFile::WriteXml(const QList<ContactListEntry> &entries)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + crLf +
                   QStringLiteral("<contacts>") + crLf;
    for (const ContactListEntry &entry : entries) {
        text += QStringLiteral(" <contact name=\"%1\" country=\"%2\" phone=\"%3\" block=\"%4\" />")
                    .arg(XmlEscape(entry.name), XmlEscape(entry.country), XmlEscape(entry.phone),
                         QString::number(entry.blocked ? 1 : 0)) +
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
    const int error =
        ParseTags(bytes, [&read](const char *tagName, bool isEnd, const XMLTagParams *attributes) {
            if (isEnd || qstricmp(tagName, "contact") != 0)
                return;
            ContactListEntry entry;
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
    QStringList lines = codePage.decode(bytes).split(QLatin1Char('\n'));
    // Blank lines after the last contact are the end of the file, not a short line.
    while (!lines.isEmpty() && TrimLine(lines.constLast()).isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = SplitCsvLine(TrimLine(lines.at(i)));
        if (fields.size() < 4) {
            read.entries.clear();
            read.error = QCoreApplication::translate(
                             "ContactListFile", "Line %1 of the file holds fewer than the four "
                                                "fields Name,Country,Phone,Block. No contact was "
                                                "imported.")
                             .arg(i + 1);
            return read;
        }
        ContactListEntry entry{fields.at(0), fields.at(1), fields.at(2),
                               fields.at(3) == QLatin1String("1")};
        if (entry.phone.isEmpty() || entry.country == headerCountry)
            continue;
        read.entries.append(entry);
    }
    return read;
}
