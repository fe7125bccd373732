/*
 * Writes contacts as vCard 3.0 text and reads names and phone numbers back from vCard files.
 * Reading first brings the file to bytes that can be cut into lines, joins folded lines, splits
 * each into name, parameters and value, and collects these until the card ends. Only then are the
 * name and the one phone chosen, because labels that mark a phone as mobile may come after it.
 * Values stay raw bytes until textOf decodes them, since each property can name its own encoding
 * and character set.
 */
#include "addressbook/vcardfile.h"

#include "addressbook/contactfiletext.h"
#include "addressbook/csvtable.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

constexpr qsizetype foldAt = 75;

// One line taken apart. The value is still encoded and escaped. The group is the part before the
// dot, as in "item1.TEL", and ties lines of a card together.
struct Property {
    QByteArray group;
    QByteArray name;          // upper case
    QList<QByteArray> params; // upper case, as written ("TYPE=CELL", "CELL", "PREF=1")
    QByteArray value;
};

struct Phone {
    QString number;
    bool mobile = false;
    bool preferred = false;
    // Lets a label line of the same group mark this number as mobile at the end of the card.
    QByteArray group;
};

// The lines of the file with folded ones joined: a line that begins with a blank or
// a tab continues the one before; in a quoted-printable value a line that ends with
// "=" continues on the next.
QList<QByteArray> unfoldedLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    bool softBreak = false;
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        const QByteArray line = bytes.mid(start, end - start);
        // After a soft break the whole line is appended, leading blanks included, while a folded
        // line loses the one blank that marks it.
        if (softBreak && !lines.isEmpty()) {
            lines.last() += line;
        } else if (!lines.isEmpty() && !line.isEmpty() &&
                   (line.at(0) == ' ' || line.at(0) == '\t')) {
            lines.last() += line.mid(1);
        } else {
            lines.append(line);
        }
        const QByteArray &joined = lines.constLast();
        // Tested on the joined line, so the encoding named in the first piece still holds for the
        // third and later ones.
        softBreak = joined.endsWith('=') && joined.toUpper().contains("QUOTED-PRINTABLE");
        if (softBreak)
            lines.last().chop(1);
        if (end >= bytes.size())
            break;
        // A carriage return with a line feed is one line end: in "a\r\nb" the next line starts at
        // 3. Either one alone ends a line too.
        start =
            end +
            (bytes.at(end) == '\r' && end + 1 < bytes.size() && bytes.at(end + 1) == '\n' ? 2 : 1);
    }
    return lines;
}

bool parseProperty(const QByteArray &line, Property &property)
{
    // The colon that ends name and parameters lies outside quoted parameter values.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // Without a colon, or with nothing before it, the line is no property.
    if (colon <= 0)
        return false;
    const QList<QByteArray> head = line.first(colon).split(';');
    QByteArray name = head.constFirst().trimmed().toUpper();
    // The name is already in upper case here, and the group with it: "item1.tel" gives group
    // "ITEM1" and name "TEL". Groups therefore match whatever their case in the file.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        property.group = name.first(dot);
        name = name.mid(dot + 1);
    }
    property.name = name;
    for (qsizetype i = 1; i < head.size(); ++i)
        property.params << head.at(i).trimmed().toUpper();
    property.value = line.mid(colon + 1);
    return true;
}

// Compares the whole parameter, so "CELL" matches the bare form but not "TYPE=CELL".
bool hasParam(const Property &property, const char *name)
{
    for (const QByteArray &param : property.params) {
        if (param == name)
            return true;
    }
    return false;
}

// The key must be given in upper case, as the parameters are stored. The first match counts,
// without its surrounding quotes; a missing parameter gives an empty value.
QByteArray paramValue(const Property &property, const char *key)
{
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray &param : property.params) {
        if (param.startsWith(prefix)) {
            QByteArray value = param.mid(prefix.size());
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// The values of every TYPE parameter and the bare ones of version 2.1.
QList<QByteArray> typesOf(const Property &property)
{
    QList<QByteArray> types;
    for (const QByteArray &param : property.params) {
        // One parameter may list several types: TYPE="CELL,VOICE" gives CELL and VOICE. Other
        // parameters with a "=" are no types and are passed over.
        if (param.startsWith("TYPE="))
            types << param.mid(5).replace('"', "").split(',');
        else if (!param.contains('='))
            types << param;
    }
    return types;
}

QByteArray decodeQuotedPrintable(const QByteArray &value)
{
    QByteArray decoded;
    decoded.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // An "=" without two hexadecimal digits behind it is kept as it stands, so a badly encoded
        // value loses nothing.
        if (c == '=' && i + 2 < value.size()) {
            bool ok = false;
            const int byte = value.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                decoded += char(byte);
                i += 2;
                continue;
            }
        }
        decoded += c;
    }
    return decoded;
}

// Quoted-printable has to be undone before the character set is applied, because one character may
// span several encoded bytes: "=C3=A9" becomes two bytes and then a single letter in UTF-8.
QString textOf(const Property &property, const CodePage &codePage)
{
    QByteArray bytes = property.value;
    const QByteArray encoding = paramValue(property, "ENCODING");
    if (encoding == "QUOTED-PRINTABLE" || hasParam(property, "QUOTED-PRINTABLE"))
        bytes = decodeQuotedPrintable(bytes);
    const QByteArray charset = paramValue(property, "CHARSET");
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // A character set the decoder does not know is treated as if none were named.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // Without a usable character set, UTF-8 is tried before the code page.
    if (ContactFileText::isUtf8(bytes))
        return QString::fromUtf8(bytes);
    return codePage.decode(bytes);
}

// Backslash escapes of a text value; the components of a structured one are cut at
// unescaped semicolons.
QStringList components(const QString &text)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            // The escaped character is consumed here, so an escaped semicolon does not cut:
            // "a\;b;c" gives "a;b" and "c". A backslash at the very end of the text stays.
            const QChar next = text.at(++i);
            if (next == QLatin1Char('n') || next == QLatin1Char('N'))
                part += QLatin1Char('\n');
            else
                part += next;
        } else if (c == QLatin1Char(';')) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

QString unescaped(const QString &text)
{
    // A semicolon in a plain text value is the value's own.
    return components(text).join(QLatin1Char(';'));
}

// The value holds family, given and middle names, prefix and suffix in this order; the words are
// put in reading order, so "Family;Given;;Dr.;" becomes "Dr. Given Family".
QString nameFromN(const QString &text)
{
    const QStringList parts = components(text);
    QStringList words;
    for (const int i : {3, 1, 2, 0, 4}) {
        // Components absent from a short value come back empty and are left out, so no double
        // blanks arise.
        const QString word = CsvTable::trim(parts.value(i)).toString();
        if (!word.isEmpty())
            words << word;
    }
    return words.join(QLatin1Char(' '));
}

QString phoneOf(const QString &value)
{
    QString number = CsvTable::trim(value).toString();
    // A telephone URI may carry parameters: "tel:123;ext=4" gives "123". A number written without
    // the scheme keeps its semicolons.
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
        number = number.mid(4);
        const qsizetype params = number.indexOf(QLatin1Char(';'));
        if (params >= 0)
            number.truncate(params);
    }
    return number;
}

// A mobile number wins over a preferred one, and that over the first in the card. Among equals the
// file's order decides.
QString choosePhone(const QList<Phone> &phones)
{
    for (const Phone &phone : phones) {
        if (phone.mobile)
            return phone.number;
    }
    for (const Phone &phone : phones) {
        if (phone.preferred)
            return phone.number;
    }
    return phones.isEmpty() ? QString() : phones.constFirst().number;
}

// One line of the output, folded at 75 bytes without cutting a character apart.
void appendFolded(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype limit = foldAt;
    while (bytes.size() - start > limit) {
        qsizetype cut = start + limit;
        // A byte of the form 10xxxxxx continues a character. If the next line would begin with
        // one, the cut moves back to the character's first byte: a two-byte character at 74 and 75
        // goes to the next line whole.
        while (cut > start && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = foldAt - 1; // the blank that begins the next line counts
    }
    out += bytes.mid(start);
    out += "\r\n";
}

} // namespace

// A raw line break would end the property, so each kind of break becomes "\n", with a carriage
// return and line feed pair giving just one. Other control characters, tabs included, are dropped.
QString VCardFile::Escape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            escaped += QLatin1String("\\n");
        } else if (c == QLatin1Char('\n')) {
            escaped += QLatin1String("\\n");
        } else if (c.unicode() >= 0x20) {
            escaped += c;
        }
    }
    return escaped;
}

QByteArray VCardFile::Write(const QList<ContactListEntry> &entries)
{
    QByteArray out;
    for (const ContactListEntry &entry : entries) {
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        appendFolded(out, QStringLiteral("FN:") + Escape(entry.name));
        // Phones sort by family name: the last word is taken for it.
        const QString name = CsvTable::trim(entry.name).toString();
        // "Given Middle Family" is split into the family name "Family" and the given names "Given
        // Middle"; a single word becomes the family name alone.
        const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
        const QString family = space < 0 ? name : name.mid(space + 1);
        const QString given = space < 0 ? QString() : name.first(space);
        // The parts are escaped one by one and the separators added afterwards, so a semicolon
        // inside a name does not start a new component.
        appendFolded(out, QStringLiteral("N:") + Escape(family) + QLatin1Char(';') + Escape(given) +
                              QStringLiteral(";;;"));
        // Marked as a mobile number, which is also the kind Read prefers.
        appendFolded(out, QStringLiteral("TEL;TYPE=CELL:") + Escape(entry.phone));
        out += "END:VCARD\r\n";
    }
    return out;
}

ContactListFile::ReadResult VCardFile::Read(const QByteArray &bytes, const CodePage &codePage)
{
    ContactListFile::ReadResult read;
    QByteArray data = bytes;
    const ContactFileText::Encoding encoding = ContactFileText::detect(bytes);
    // Lines are cut at single bytes, so UTF-16 has to become UTF-8 first. Files without a byte
    // order mark stay as they are, and textOf settles the encoding for each value.
    if (encoding == ContactFileText::Encoding::Utf8Bom)
        data = bytes.mid(3);
    else if (encoding == ContactFileText::Encoding::Utf16LeBom ||
             encoding == ContactFileText::Encoding::Utf16BeBom)
        data = ContactFileText::decode(bytes, codePage).toUtf8();

    bool inCard = false;
    // Counts the cards open inside the current one, so that their END lines do not close it.
    int depth = 0;
    QString fn;
    QString n;
    QList<Phone> phones;
    QList<QByteArray> mobileGroups;
    int cards = 0;
    for (const QByteArray &line : unfoldedLines(data)) {
        Property property;
        if (!parseProperty(line, property))
            continue;
        // Used only to recognise BEGIN and END; the other properties decode the raw value
        // themselves.
        const QByteArray value = property.value.trimmed().toUpper();
        if (property.name == "BEGIN" && value == "VCARD") {
            if (inCard) {
                ++depth; // a card inside a card (AGENT) belongs to the outer one
                continue;
            }
            inCard = true;
            fn.clear();
            n.clear();
            phones.clear();
            mobileGroups.clear();
            continue;
        }
        if (!inCard)
            continue;
        if (property.name == "END" && value == "VCARD") {
            if (depth > 0) {
                --depth;
                continue;
            }
            inCard = false;
            ++cards;
            // A phone and its label share a group in either order, so the labels are applied once
            // the card is complete: "item1.TEL" becomes mobile through "item1.X-ABLabel:Mobile".
            for (Phone &phone : phones)
                phone.mobile =
                    phone.mobile || (!phone.group.isEmpty() && mobileGroups.contains(phone.group));
            ContactListEntry entry;
            // The formatted name comes first; the structured one is used only when that is missing
            // or blank.
            entry.name =
                !CsvTable::trim(fn).isEmpty() ? CsvTable::trim(fn).toString() : nameFromN(n);
            entry.phone = choosePhone(phones);
            // A card without a number is only counted. An entry with a number is kept even if its
            // name is empty.
            if (entry.phone.isEmpty())
                ++read.withoutPhone;
            else
                read.entries.append(entry);
            continue;
        }
        // The lines of an inner card must not replace the name or add to the phones of the outer
        // one.
        if (depth > 0)
            continue;
        if (property.name == "FN") {
            fn = unescaped(textOf(property, codePage));
        } else if (property.name == "N") {
            // Left escaped, since nameFromN still has to tell separating semicolons from escaped
            // ones.
            n = textOf(property, codePage);
        } else if (property.name == "TEL") {
            Phone phone;
            phone.number = phoneOf(unescaped(textOf(property, codePage)));
            phone.group = property.group;
            for (const QByteArray &type : typesOf(property)) {
                phone.mobile =
                    phone.mobile || type == "CELL" || type == "MOBILE" || type == "IPHONE";
                phone.preferred = phone.preferred || type == "PREF";
            }
            // Preference is written either as a type or as a parameter of its own, such as
            // "PREF=1"; whatever number it has, it counts.
            phone.preferred = phone.preferred || !paramValue(property, "PREF").isEmpty();
            if (!phone.number.isEmpty())
                phones.append(phone);
        } else if (property.name == "X-ABLABEL" && !property.group.isEmpty()) {
            const QString label = textOf(property, codePage).toLower();
            if (label.contains(QLatin1String("mobile")) || label.contains(QLatin1String("cell")))
                mobileGroups << property.group;
        }
    }
    // Only closed cards are counted, with or without a phone. A file whose cards all lack numbers
    // therefore gives no error, just the count in withoutPhone, and a blank file gives an empty
    // result without an error.
    if (cards == 0 && !bytes.trimmed().isEmpty()) {
        read.error = QCoreApplication::translate(
            "ContactListFile", "The file holds no vCard. No contact was imported.");
    }
    return read;
}
