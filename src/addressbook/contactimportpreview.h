#pragma once
// What an import would add, worked out before anything is sent: one row per contact
// of the file with the phone and country it will be sent with, and why a row is left
// out (a number already in the address book or earlier in the file, a number that
// cannot exist or belongs to a country the service does not deliver to, no phone at
// all). The person changes the default country, the
// columns of a spreadsheet and which rows go, and then imports.
//
// Everything is kept as values (country ids and codes, not records), so the preview
// may live across the dialog that shows it while the address book is read anew.

#include "addressbook/contactlistfile.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

class Session;

class ContactImportPreview
{
public:
    enum class Note { None, Duplicate, NotValid, NoPhone };

    struct Country {
        qint32 id = 0;
        QString code;
        QString name;
        QString prefix;
    };

    struct Row {
        QString name;
        // As it will be sent: the national significant number where it was read.
        QString phone;
        // As the file had it.
        QString typed;
        qint32 countryId = 0; // 0: none
        bool blocked = false;
        Note note = Note::None;
        bool included = true;
    };

    ContactImportPreview(const Session &session, ContactListFile::Format format,
                         ContactListFile::ReadResult read,
                         const QLocale &locale = QLocale::system());

    // The country most contacts of the address book have, else the locale's, else
    // "US", each only when the service delivers to it; else the first country.
    static QString DefaultCountryFor(const Session &session, const QLocale &locale);

    ContactListFile::Format format() const { return m_format; }
    // Our own XML or CSV: the countries come from the file, as its codes say.
    bool ownFormat() const
    {
        return m_format == ContactListFile::Format::Xml ||
               (m_format == ContactListFile::Format::Csv && !m_read.mapped);
    }
    const QList<Country> &countries() const { return m_countries; }
    const Country *country(qint32 id) const;
    const QList<Row> &rows() const { return m_rows; }

    QString defaultCountry() const { return m_defaultCountry; }
    void setDefaultCountry(const QString &code);

    // A spreadsheet read through its header names: the header and the columns.
    bool mapped() const { return m_read.mapped; }
    const QStringList &header() const { return m_read.header; }
    int nameColumn() const { return m_read.columns.nameColumn(); }
    int phoneColumn() const { return m_read.columns.phoneColumn(); }
    void chooseNameColumn(int column);
    void choosePhoneColumn(int column);

    // Duplicates and impossible numbers go only when the person says so.
    bool importDuplicates() const { return m_importDuplicates; }
    bool importInvalid() const { return m_importInvalid; }
    void setImportDuplicates(bool import);
    void setImportInvalid(bool import);
    void setIncluded(qsizetype row, bool included);

    int count(Note note) const;
    int includedCount() const;
    // Cards of a vCard file left out for want of a phone (a spreadsheet's such rows
    // are rows of the preview, noted NoPhone).
    int withoutPhone() const { return m_read.mapped ? 0 : m_read.withoutPhone; }

    // The rows that go, in file order.
    QList<Row> toImport() const;

private:
    void rebuild();
    void applyChoices();
    const Country *matchFileCountry(const QString &cell) const;
    const Country *byCode(const QString &code, Qt::CaseSensitivity cs) const;
    const Country *byCallingCode(const QString &callingCode, const QString &region) const;
    static QString duplicateKey(qint32 countryId, const QString &phone);

    ContactListFile::Format m_format;
    ContactListFile::ReadResult m_read;
    QList<Country> m_countries;
    QHash<qint32, qsizetype> m_countryIndex;
    QSet<QString> m_existing;
    QString m_defaultCountry;
    QList<Row> m_rows;
    bool m_importDuplicates = false;
    bool m_importInvalid = false;
};
