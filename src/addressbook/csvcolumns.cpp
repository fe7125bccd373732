/*
 * Turns the header row of a contact sheet into column positions and then reads a name, phone,
 * country and block mark out of each row through them. fromHeader sorts the columns into single
 * fields and lists; afterwards the row readers use only those positions, so a row must have its
 * columns in the header's order. A column the person chose is asked first and settles the matter,
 * and the header's columns count only without one. Missing columns stay None, which cell reads as
 * empty text, so most readers need no check of their own.
 */
#include "addressbook/csvcolumns.h"

#include "addressbook/csvtable.h"

#include <QRegularExpression>

namespace {

bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    // The match is exact, so name must come trimmed and in lower case, as fromHeader prepares it.
    for (const char *candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

QString cell(const QStringList &row, int column)
{
    // Covers both None (-1) and a row with fewer fields than the header, so callers may pass any
    // column.
    if (column < 0 || column >= row.size())
        return {};
    return CsvTable::trim(row.at(column)).toString();
}

// Google writes several numbers of one kind into one cell.
QString firstNumber(const QString &text)
{
    // "111 ::: 222" is cut before the colons and trimmed to "111". A cell that starts with the
    // colons gives empty text, and phone then tries its next column.
    const qsizetype more = text.indexOf(QLatin1String(":::"));
    return more < 0 ? text : CsvTable::trim(QStringView(text).first(more)).toString();
}

bool saysMobile(const QString &label)
{
    // A part of the label is enough, so "Mobile 2" and "Cellular" both count.
    const QString lower = label.toLower();
    return lower.contains(QLatin1String("mobile")) || lower.contains(QLatin1String("cell"));
}

} // namespace

CsvColumns CsvColumns::fromHeader(const QStringList &header)
{
    CsvColumns columns;
    // "Phone 1 - Value" with its "Phone 1 - Label" or "Phone 1 - Type".
    static const QRegularExpression numbered(QStringLiteral("^phone (\\d+) - (value|label|type)$"));
    // Two pairs of parallel lists: the entry at one position in the numbers belongs to the same
    // position in the columns. Pairing waits until after the loop because a label column may stand
    // before or after its value column.
    QList<int> valueNumbers;
    QList<int> valueColumns;
    QList<int> labelNumbers;
    QList<int> labelColumns;
    for (int i = 0; i < header.size(); ++i) {
        const QString name = CsvTable::trim(header.at(i)).toString().toLower();
        bool known = true;
        // Tested before the plain names, since "phone 1 - label" also contains "phone" and would
        // otherwise be taken for a column of numbers.
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch()) {
            if (match.captured(2) == QLatin1String("value")) {
                valueNumbers << match.captured(1).toInt();
                valueColumns << i;
            } else {
                labelNumbers << match.captured(1).toInt();
                labelColumns << i;
            }
        } else if (oneOf(name, {"name", "full name", "display name"})) {
            // The first of several such columns wins; a later one still counts as known.
            if (columns.m_name == None)
                columns.m_name = i;
        } else if (oneOf(name, {"first name", "given name"})) {
            if (columns.m_first == None)
                columns.m_first = i;
        } else if (oneOf(name, {"middle name", "additional name"})) {
            if (columns.m_middle == None)
                columns.m_middle = i;
        } else if (oneOf(name, {"last name", "family name", "surname"})) {
            if (columns.m_last == None)
                columns.m_last = i;
        } else if (oneOf(name, {"mobile phone", "mobile", "cell", "cellular", "cell phone",
                                "mobile number", "cellular phone"})) {
            // Every mobile column is kept, in sheet order, because phone takes the first that is
            // filled in the row. This branch must precede the general "phone" test, which "mobile
            // phone" would pass too.
            columns.m_mobile << i;
        } else if (name.contains(QLatin1String("phone")) || oneOf(name, {"tel", "telephone"})) {
            if (!name.contains(QLatin1String("fax")))
                columns.m_otherPhones << i;
            else
                known = false;
        } else if (oneOf(name, {"country", "country code", "country/region", "home country/region",
                                "address 1 - country"})) {
            if (columns.m_country == None)
                columns.m_country = i;
        } else if (name == QLatin1String("block")) {
            columns.m_block = i;
        } else {
            known = false;
        }
        // One known column is enough. A lone "Phone 1 - Label" therefore makes the header
        // recognised, while hasPhone stays false.
        columns.m_recognised = columns.m_recognised || known;
    }
    // With "Phone 1 - Label", "Phone 1 - Value" and "Phone 2 - Value" in columns 0, 1 and 2, this
    // yields the pairs (1, 0) and (2, None). A label without a value is dropped.
    for (qsizetype v = 0; v < valueNumbers.size(); ++v) {
        LabelledPhone phone{valueColumns.at(v), None};
        const qsizetype l = labelNumbers.indexOf(valueNumbers.at(v));
        if (l >= 0)
            phone.label = labelColumns.at(l);
        columns.m_labelled << phone;
    }
    return columns;
}

bool CsvColumns::hasName() const
{
    return nameColumn() != None;
}

bool CsvColumns::hasPhone() const
{
    return phoneColumn() != None;
}

int CsvColumns::nameColumn() const
{
    if (m_chosenName != None)
        return m_chosenName;
    // Any one part of a name will do, so a sheet with only last names still has a name column.
    for (const int column : {m_name, m_first, m_last, m_middle}) {
        if (column != None)
            return column;
    }
    return None;
}

int CsvColumns::phoneColumn() const
{
    if (m_chosenPhone != None)
        return m_chosenPhone;
    // Follows the order of phone but sees no row, so for a given row phone may read another
    // column, such as a later one whose label says mobile.
    if (!m_mobile.isEmpty())
        return m_mobile.constFirst();
    if (!m_labelled.isEmpty())
        return m_labelled.constFirst().value;
    return m_otherPhones.isEmpty() ? None : m_otherPhones.constFirst();
}

void CsvColumns::chooseName(int column)
{
    m_chosenName = column;
}

void CsvColumns::choosePhone(int column)
{
    m_chosenPhone = column;
}

QString CsvColumns::name(const QStringList &row) const
{
    // No fallback here: an empty cell in the chosen column gives an empty name.
    if (m_chosenName != None)
        return cell(row, m_chosenName);
    // An empty whole name falls through to the parts, so rows that fill only those still get a
    // name.
    if (m_name != None) {
        const QString whole = cell(row, m_name);
        if (!whole.isEmpty())
            return whole;
    }
    QStringList parts;
    // Empty parts are left out so that no double blank appears: "Ann", "" and "Lee" give "Ann
    // Lee".
    for (const int column : {m_first, m_middle, m_last}) {
        const QString part = cell(row, column);
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

QString CsvColumns::phone(const QStringList &row) const
{
    if (m_chosenPhone != None)
        return firstNumber(cell(row, m_chosenPhone));
    for (const int column : m_mobile) {
        const QString number = firstNumber(cell(row, column));
        if (!number.isEmpty())
            return number;
    }
    // Two passes over the same pairs: with "Home" 111 and "Mobile" 222 this one returns 222, and
    // only when no filled phone is labelled mobile does the next take the first filled one.
    for (const LabelledPhone &phone : m_labelled) {
        const QString number = firstNumber(cell(row, phone.value));
        if (!number.isEmpty() && saysMobile(cell(row, phone.label)))
            return number;
    }
    for (const LabelledPhone &phone : m_labelled) {
        const QString number = firstNumber(cell(row, phone.value));
        if (!number.isEmpty())
            return number;
    }
    for (const int column : m_otherPhones) {
        const QString number = firstNumber(cell(row, column));
        if (!number.isEmpty())
            return number;
    }
    return {};
}

QString CsvColumns::country(const QStringList &row) const
{
    return cell(row, m_country);
}

bool CsvColumns::blocked(const QStringList &row) const
{
    // Without a block column the value is empty and the row counts as not blocked.
    const QString value = cell(row, m_block).toLower();
    return value == QLatin1String("1") || value == QLatin1String("true") ||
           value == QLatin1String("yes");
}
