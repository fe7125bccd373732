#pragma once
// The two contact list files, XML and CSV: what one contact line holds, how a list
// is written and how a file is read back, checked before anything is imported.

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
    enum class Format { Xml, Csv };

    struct ReadResult {
        // The contacts to import, in file order; those without a phone and the CSV
        // header are left out.
        QList<ContactListEntry> entries;
        // Why nothing may be imported, ready to be shown; empty when the file is fine.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // "&" first, then "<", ">" and the double quote.
    static QString XmlEscape(const QString &text);
    // A CSV field: in double quotes, its own quotes doubled, when it holds a comma or
    // a double quote; otherwise as it is, blanks included.
    static QString CsvField(const QString &text);
    // One CSV line cut into its fields: comma separated, double quotes group (a
    // doubled quote inside stands for one), blanks stay.
    static QStringList SplitCsvLine(const QString &line);
    // Blanks and control characters cut off at both ends.
    static QString TrimLine(const QString &line);

    // The whole file: UTF-8, lines ended by CR LF.
    static QByteArray WriteXml(const QList<ContactListEntry> &entries);
    // The whole file in the code page, header first, lines ended by CR LF.
    static QByteArray WriteCsv(const QList<ContactListEntry> &entries, const CodePage &codePage);

    // Every "contact" start tag in any letter case at any depth, with its
    // attributes in lower case. A document that is not well formed gives an error.
    static ReadResult ReadXml(const QByteArray &bytes);
    // Every line of four fields or more. A shorter line, an empty one inside the
    // file included, refuses the whole file, naming the line.
    static ReadResult ReadCsv(const QByteArray &bytes, const CodePage &codePage);
};
