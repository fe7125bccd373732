#pragma once
// The two contact list files, XML and CSV: what one contact line holds, how a list
// is written and how a file is read back, checked before anything is imported.

#include "addressbook/csvcolumns.h"
#include "core/codepage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ContactListEntry {
    QString name;
    QString country; // the two-letter code; empty for none
    QString phone;
    bool blocked = false;

    bool operator==(const ContactListEntry &) const = default;
};

class ContactListFile
{
public:
    enum class Format { Xml, Csv, VCard };

    struct ReadResult {
        // The contacts to import, in file order; those without a phone and the CSV
        // header are left out.
        QList<ContactListEntry> entries;
        // Why nothing may be imported, ready to be shown; empty when the file is fine.
        QString error;
        bool ok() const { return error.isEmpty(); }

        // A spreadsheet of another program, read through its header names: its rows
        // (the header left out) and what its columns hold. The entries are what
        // the columns give; the country is the cell as it is (a code or a name).
        bool mapped = false;
        QStringList header;
        QList<QStringList> rows;
        CsvColumns columns;
        // Cards or rows left out because they hold no phone number.
        int withoutPhone = 0;
    };

    // "&" first, then "<", ">" and the double quote.
    static QString XmlEscape(const QString &text);
    // A CSV field: in double quotes, its own quotes doubled, when it holds a comma or
    // a double quote; otherwise as it is, blanks included.
    static QString CsvField(const QString &text);
    // A CSV field that holds a line break or another control character is quoted
    // as well, so that it reads back whole.
    //
    // One CSV line cut into its fields: comma separated, double quotes group (a
    // doubled quote inside stands for one), blanks stay.
    static QStringList SplitCsvLine(const QString &line);
    // Blanks and control characters cut off at both ends.
    static QString TrimLine(const QString &line);

    // The whole file: UTF-8, lines ended by CR LF. Tabs and line breaks in a value
    // are written as character references, so that they read back; the other control
    // characters, which XML cannot hold, are left out.
    static QByteArray WriteXml(const QList<ContactListEntry> &entries);
    // The whole file in the code page, header first, lines ended by CR LF.
    static QByteArray WriteCsv(const QList<ContactListEntry> &entries, const CodePage &codePage);

    // Every "contact" start tag in any letter case at any depth, with its
    // attributes in lower case. A document that is not well formed gives an error.
    static ReadResult ReadXml(const QByteArray &bytes);
    // The text in the encoding its byte-order mark names, else UTF-8 when it is
    // valid UTF-8, else the code page; records end at any line end outside quotes.
    // Our own form (the header Name,Country,Phone,Block in any letter case, or
    // none): every record of four fields or more; a shorter one, an empty one
    // inside the file included, refuses the whole file, naming its line. A header
    // with other known column names (in any order, separated by commas, semicolons
    // or tabs) is read through CsvColumns.
    static ReadResult ReadCsv(const QByteArray &bytes, const CodePage &codePage);
    // The entries a mapped file's rows give with these columns; rows without a
    // phone are left out.
    static QList<ContactListEntry> MappedEntries(const QList<QStringList> &rows,
                                                 const CsvColumns &columns);
};
