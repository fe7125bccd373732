/*
 * Turns what was read from a contact file into rows that can be looked over before the import,
 * each with a country, a phone, a note on what is wrong and whether it is included. The
 * constructor takes the countries and the existing numbers from the session, picks a default
 * country and calls rebuild(), which judges each row afresh. Changing a column or the default
 * country runs rebuild() again, while the duplicate and invalid switches only run applyChoices().
 * Both set the included flags anew, so choices made row by row before that are lost. toImport()
 * gives the outcome.
 */
#include "addressbook/contactimportpreview.h"

#include "addressbook/phonenumbers.h"
#include "core/countrydata.h"
#include "core/session.h"

#include <QMap>

namespace {

// What stays of a phone when two numbers are compared: the digits, without the
// leading zeros of a trunk or international prefix.
QString comparable(const QString &phone)
{
    QString digits;
    digits.reserve(phone.size());
    for (const QChar c : phone) {
        // Zeros are dropped only until the first other digit: "0047 102" and "+47 102" both give
        // "47102". Digits of other scripts become 0 to 9.
        if (c.isDigit() && (!digits.isEmpty() || c != QLatin1Char('0')))
            digits += QChar(u'0' + c.digitValue());
    }
    return digits;
}

} // namespace

ContactImportPreview::ContactImportPreview(const Session &session, ContactListFile::Format format,
                                           ContactListFile::ReadResult read, const QLocale &locale)
    : m_format(format), m_read(std::move(read))
{
    m_countries.reserve(session.CountryList.size());
    for (const auto &entry : session.CountryList) {
        const CountryData &c = *entry.record;
        // Keeps the position, not a pointer, as the list is still growing here.
        m_countryIndex.insert(c.id, m_countries.size());
        m_countries.append(Country{c.id, c.code, c.name, c.phonePrefix});
    }
    m_existing.reserve(session.ContactList.size());
    for (const auto &entry : session.ContactList) {
        const ContactData &c = *entry.record;
        // A contact without a country counts under id 0, as a row without one does in rebuild(),
        // so the two can match.
        m_existing.insert(duplicateKey(c.country ? c.country->id : 0, c.phone));
    }
    // Must be set before rebuild(), which falls back on it for rows whose country cell matches
    // nothing.
    m_defaultCountry = DefaultCountryFor(session, locale);
    rebuild();
}

QString ContactImportPreview::DefaultCountryFor(const Session &session, const QLocale &locale)
{
    const KeyedList<CountryData> &countries = session.CountryList;
    if (countries.isEmpty())
        return {};
    // The country that most existing contacts have is the best guess. Only when no contact has a
    // listed country do the locale's territory, then "US", then the first country come in.
    QHash<const CountryData *, int> counts;
    for (const auto &entry : session.ContactList) {
        if (const CountryData *country = entry.record->country)
            ++counts[country];
    }
    const CountryData *most = nullptr;
    int best = 0;
    // In list order, so that a tie goes to the first.
    for (const auto &entry : countries) {
        const int n = counts.value(entry.record, 0);
        // Strictly greater keeps the earlier country on a tie: counts of 3, 5 and 5 choose the
        // second.
        if (n > best) {
            best = n;
            most = entry.record;
        }
    }
    if (most)
        return most->code;
    const QString own = QLocale::territoryToCode(locale.territory());
    for (const QString &code : {own, QStringLiteral("US")}) {
        for (const auto &entry : countries) {
            if (!code.isEmpty() && entry.record->code.compare(code, Qt::CaseInsensitive) == 0)
                return entry.record->code;
        }
    }
    return countries.recordAt(0)->code;
}

const ContactImportPreview::Country *ContactImportPreview::country(qint32 id) const
{
    const auto it = m_countryIndex.constFind(id);
    return it == m_countryIndex.cend() ? nullptr : &m_countries.at(it.value());
}

const ContactImportPreview::Country *ContactImportPreview::byCode(const QString &code,
                                                                  Qt::CaseSensitivity cs) const
{
    for (const Country &c : m_countries) {
        if (c.code.compare(code, cs) == 0)
            return &c;
    }
    return nullptr;
}

const ContactImportPreview::Country *
ContactImportPreview::byCallingCode(const QString &callingCode, const QString &region) const
{
    const Country *first = nullptr;
    for (const Country &c : m_countries) {
        if (c.prefix != callingCode)
            continue;
        // Countries can share a calling code, as the United States and Canada share 1. The region
        // decides between them; when it matches none, the first with that code is taken.
        if (c.code.compare(region, Qt::CaseInsensitive) == 0)
            return &c;
        if (!first)
            first = &c;
    }
    return first;
}

const ContactImportPreview::Country *
ContactImportPreview::matchFileCountry(const QString &cell) const
{
    if (m_countries.isEmpty())
        return nullptr;
    // This branch does not look at the default country, which is why setDefaultCountry() need not
    // rebuild for such files.
    if (ownFormat()) {
        // As our own files always were read: the first country for none, else the
        // code exactly, else the United States, else the first.
        if (cell.isEmpty() || cell == QLatin1String("0"))
            return &m_countries.constFirst();
        if (const Country *c = byCode(cell, Qt::CaseSensitive))
            return c;
        if (const Country *c = byCode(QStringLiteral("US"), Qt::CaseSensitive))
            return c;
        return &m_countries.constFirst();
    }
    const QString text = cell.trimmed();
    // Codes are tried before names, both without regard to case. An empty cell goes straight to
    // the default country.
    if (!text.isEmpty()) {
        if (const Country *c = byCode(text, Qt::CaseInsensitive))
            return c;
        for (const Country &c : m_countries) {
            if (c.name.compare(text, Qt::CaseInsensitive) == 0)
                return &c;
        }
    }
    if (const Country *c = byCode(m_defaultCountry, Qt::CaseInsensitive))
        return c;
    return &m_countries.constFirst();
}

QString ContactImportPreview::duplicateKey(qint32 countryId, const QString &phone)
{
    // The number before the colon is the country's id, not its calling code: id 5 with "0123 45"
    // gives "5:12345". The same phone under two countries is therefore no duplicate.
    return QString::number(countryId) + QLatin1Char(':') + comparable(phone);
}

void ContactImportPreview::rebuild()
{
    m_rows.clear();
    QList<ContactListEntry> entries;
    QList<bool> hasPhone;
    // Mapped rows are cut into fields anew on each call, so that a newly chosen column takes
    // effect. Other files come with finished entries.
    if (m_read.mapped) {
        entries.reserve(m_read.rows.size());
        for (const QStringList &row : std::as_const(m_read.rows)) {
            const CsvColumns &columns = m_read.columns;
            entries.append(ContactListEntry{columns.name(row), columns.country(row),
                                            columns.phone(row), columns.blocked(row)});
        }
    } else {
        entries = m_read.entries;
    }
    m_rows.reserve(entries.size());
    QSet<QString> inFile;
    inFile.reserve(entries.size());
    for (const ContactListEntry &entry : std::as_const(entries)) {
        Row row;
        row.name = entry.name;
        row.typed = entry.phone;
        row.blocked = entry.blocked;
        const Country *country = matchFileCountry(entry.country);
        // The row stays in the list so that it can be shown, but it is neither parsed nor
        // remembered for the duplicate check.
        if (entry.phone.trimmed().isEmpty()) {
            row.note = Note::NoPhone;
            row.countryId = country ? country->id : 0;
            m_rows.append(row);
            continue;
        }
        const PhoneNumbers::Parsed parsed =
            PhoneNumbers::parse(entry.phone, country ? country->code : QString());
        // A number of a country the service does not deliver to cannot go as it is.
        bool unserved = false;
        // A calling code in the number itself outweighs the file's country cell, which served only
        // to parse the number. If no listed country has that code, the cell's country stays on the
        // row and the row is marked not valid.
        if (parsed.international && !parsed.callingCode.isEmpty()) {
            if (const Country *own = byCallingCode(parsed.callingCode, parsed.region))
                country = own;
            else
                unserved = true;
        }
        row.countryId = country ? country->id : 0;
        // Without a national part the phone stays as typed, so the row still has something to show
        // and compare.
        row.phone = parsed.national.isEmpty() ? entry.phone : parsed.national;
        const QString key = duplicateKey(row.countryId, row.phone);
        // Not valid comes before duplicate, so a row that is both follows the switch for invalid
        // numbers.
        if (!parsed.possible || unserved)
            row.note = Note::NotValid;
        else if (m_existing.contains(key) || inFile.contains(key))
            row.note = Note::Duplicate;
        // Added after the check, so a row never matches itself. Of three equal valid numbers not
        // yet in the session, the first has no note and the other two are duplicates.
        inFile.insert(key);
        m_rows.append(row);
    }
    applyChoices();
}

void ContactImportPreview::applyChoices()
{
    for (Row &row : m_rows) {
        switch (row.note) {
        case Note::None: row.included = true; break;
        case Note::Duplicate: row.included = m_importDuplicates; break;
        case Note::NotValid: row.included = m_importInvalid; break;
        // A row without a phone is left out whatever the switches say, and setIncluded() refuses
        // it too.
        case Note::NoPhone: row.included = false; break;
        }
    }
}

void ContactImportPreview::setDefaultCountry(const QString &code)
{
    // The code must be exactly that of a listed country; an unknown one leaves the old default in
    // place.
    if (code == m_defaultCountry || !byCode(code, Qt::CaseSensitive))
        return;
    m_defaultCountry = code;
    if (!ownFormat())
        rebuild();
}

void ContactImportPreview::chooseNameColumn(int column)
{
    // Without mapped columns there is nothing to choose from, and the call changes nothing.
    if (!m_read.mapped)
        return;
    m_read.columns.chooseName(column);
    rebuild();
}

void ContactImportPreview::choosePhoneColumn(int column)
{
    if (!m_read.mapped)
        return;
    m_read.columns.choosePhone(column);
    rebuild();
}

void ContactImportPreview::setImportDuplicates(bool import)
{
    m_importDuplicates = import;
    // Goes over all rows, so it also resets those switched on or off one by one.
    applyChoices();
}

void ContactImportPreview::setImportInvalid(bool import)
{
    m_importInvalid = import;
    applyChoices();
}

void ContactImportPreview::setIncluded(qsizetype row, bool included)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).note == Note::NoPhone)
        return;
    m_rows[row].included = included;
}

int ContactImportPreview::count(Note note) const
{
    int n = 0;
    // Counts by note alone, whether or not the row is included.
    for (const Row &row : m_rows)
        n += row.note == note ? 1 : 0;
    return n;
}

int ContactImportPreview::includedCount() const
{
    int n = 0;
    for (const Row &row : m_rows)
        n += row.included ? 1 : 0;
    return n;
}

QList<ContactImportPreview::Row> ContactImportPreview::toImport() const
{
    // Copies of the included rows in file order, so later changes to the preview do not reach
    // them.
    QList<Row> rows;
    rows.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        if (row.included)
            rows.append(row);
    }
    return rows;
}
