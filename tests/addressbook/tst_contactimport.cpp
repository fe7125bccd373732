// Contact lists as other programs write them: encodings and byte-order marks, line
// ends, quoted line breaks, headers in any case and order, separators, the columns of
// Google, Outlook and Apple Numbers, vCard files of every version, and what the
// preview makes of them (phone numbers read with libphonenumber, countries from an
// international prefix, duplicates, impossible numbers, the default country).

#include "addressbook/answerreaders.h"
#include "addressbook/contactfiletext.h"
#include "addressbook/contactimportpreview.h"
#include "addressbook/contactlistfile.h"
#include "addressbook/csvtable.h"
#include "addressbook/phonenumbers.h"
#include "addressbook/vcardfile.h"
#include "core/session.h"

#include <QTest>

using Entries = QList<ContactListEntry>;
using Note = ContactImportPreview::Note;

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. Code page 1252 is passed in wherever bytes are read, so the results do not hang on the
// machine's own code page.
class TestContactImport : public QObject
{
    Q_OBJECT
private slots:
    void encodings_data();
    void encodings();
    void ownCsvMends_data();
    void ownCsvMends();
    void ownFilesRoundTrip_data();
    void ownFilesRoundTrip();
    void foreignCsv_data();
    void foreignCsv();
    void unknownColumnsLeaveTheChoice();
    void vcardRead_data();
    void vcardRead();
    void vcardWriteReadsBack();
    void vcardBytes();
    void phoneNumbers_data();
    void phoneNumbers();
    void previewRows();
    void previewChoices();
    void defaultCountry();
};

namespace {

// Tab-separated fields: id, two-letter code, name and calling code. The id is what the preview
// rows report as countryId; for Norway it equals the calling code, for the United States it is 183
// against 1, so a mix-up of the two shows there. The United States and the Bahamas share calling
// code 1.
const QStringList countryLines{
    QStringLiteral("47\tNO\tNorway\t47"), QStringLiteral("183\tUS\tUnited States\t1"),
    QStringLiteral("44\tGB\tUnited Kingdom\t44"), QStringLiteral("49\tDE\tGermany\t49"),
    QStringLiteral("16\tBS\tBahamas\t1")};

// The literals are taken as UTF-8 whatever the code page of the bytes under test, so expected
// names can be written plainly.
ContactListEntry entry(const char *name, const char *country, const char *phone,
                       bool blocked = false)
{
    return ContactListEntry{QString::fromUtf8(name), QString::fromUtf8(country),
                            QString::fromUtf8(phone), blocked};
}

} // namespace

void TestContactImport::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFZo\xC3\xAB") << "Zoë";
    // Without a mark the bytes C3 AB must still be taken as UTF-8; read in code page 1252 they
    // would give two characters instead of ë.
    QTest::newRow("UTF-8 without") << QByteArray("Zo\xC3\xAB") << "Zoë";
    // The length is given because the text holds zero bytes: QByteArray would otherwise stop at
    // the first one. Two bytes of mark and three letters of two bytes make 8.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEZ\0o\0\xEB\0", 8) << "Zoë";
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0Z\0o\0\xEB", 8) << "Zoë";
    // A lone EB at the end is not valid UTF-8, as it would need two more bytes after it, so the
    // code page decides.
    QTest::newRow("code page") << QByteArray("Zo\xEB") << "Zoë";
    QTest::newRow("plain ASCII") << QByteArray("Zoe") << "Zoe";
}

void TestContactImport::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(ContactFileText::decode(bytes, CodePage(1252)), text);
}

void TestContactImport::ownCsvMends_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");

    // Most rows must give these same two contacts, so those rows differ only in how the bytes are
    // written.
    const Entries two{entry("Zoë", "NO", "41234567", true), entry("Bob", "US", "2025550123")};
    QTest::newRow("Excel CSV UTF-8: mark, CR LF")
        << QByteArray("\xEF\xBB\xBFName,Country,Phone,Block\r\nZo\xC3\xAB,NO,41234567,1\r\n"
                      "Bob,US,2025550123,0\r\n")
        << two;
    // The mark has to go before the first line is looked at, or it would end up as an unseen
    // character in front of Zoë.
    QTest::newRow("mark before a header-less first contact")
        << QByteArray("\xEF\xBB\xBFZo\xC3\xAB,NO,41234567,1\nBob,US,2025550123,0\n") << two;
    // The name is in the code page here, so this row covers the bare CR and the fallback from
    // UTF-8 together.
    QTest::newRow("CR alone (Excel for Mac)")
        << QByteArray("Name,Country,Phone,Block\rZo\xEB,NO,41234567,1\rBob,US,2025550123,0\r")
        << two;
    QTest::newRow("header in lower case")
        << QByteArray("name,country,phone,block\nZo\xC3\xAB,NO,41234567,1\nBob,US,2025550123,0")
        << two;
    QTest::newRow("header in upper case, LF")
        << QByteArray("NAME,COUNTRY,PHONE,BLOCK\nZo\xC3\xAB,NO,41234567,1\nBob,US,2025550123,0\n")
        << two;
    // Both kinds of break stay in the name as they were written: CR LF in the first, a lone LF in
    // the second. Neither ends the record, since it stands within quotes.
    QTest::newRow("quoted line break in a name")
        << QByteArray("Name,Country,Phone,Block\r\n\"Anna\r\nBerg\",NO,41234567,0\r\n"
                      "\"Tom\nand Jerry\",US,2025550123,1\r\n")
        << Entries{entry("Anna\r\nBerg", "NO", "41234567"),
                   entry("Tom\nand Jerry", "US", "2025550123", true)};
    QTest::newRow("quote left open takes one line only")
        << QByteArray("Bob \"the,US,2025550123,0\nAnn,NO,41234567,0\n") << Entries{};
}

void TestContactImport::ownCsvMends()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    const ContactListFile::ReadResult read = ContactListFile::ReadCsv(bytes, CodePage(1252));
    // A row that expects no entries may fail to read; its message is checked further down.
    QVERIFY2(read.ok() || entries.isEmpty(), qPrintable(read.error));
    // A header in our own names and order, in any letter case, or no header at all, counts as our
    // own layout and not as mapped columns.
    QVERIFY(!read.mapped);
    // The row is recognised by its tag, so renaming it there without changing this line would
    // leave the message unchecked.
    if (QByteArray(QTest::currentDataTag()).startsWith("quote left open")) {
        // The open quote's line is short and refuses the file; nothing else is swallowed.
        QCOMPARE(read.error, QStringLiteral("Line 1 of the file holds fewer than the four "
                                            "fields Name,Country,Phone,Block. No contact was "
                                            "imported."));
        return;
    }
    QCOMPARE(read.entries, entries);
}

void TestContactImport::ownFilesRoundTrip_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("xml") << true;
    QTest::newRow("csv") << false;
}

// Writes the contacts in one format and reads them back at once. The Bell literal is split after
// \x07 because the a of "and" is a hex digit and would be taken into the escape.
void TestContactImport::ownFilesRoundTrip()
{
    QFETCH(bool, xml);
    // Line breaks of every kind, tabs and other control characters inside names.
    Entries entries{entry("Anna\r\nBerg", "NO", "41234567"),
                    entry("Tom\nJerry", "US", "1"),
                    entry("Old\rMac", "GB", "2"),
                    entry("Tab\there", "DE", "3", true),
                    entry("Bell\x07"
                          "and\x01"
                          "more",
                          "NO", "4"),
                    entry("\tLeading", "NO", "5")};
    const CodePage codePage(1252);
    // An XML parser turns raw tabs and line breaks in an attribute into blanks, so these names
    // come back whole only if the writer puts them as character references. The CSV is written and
    // read with the same code page.
    const ContactListFile::ReadResult read =
        xml ? ContactListFile::ReadXml(ContactListFile::WriteXml(entries))
            : ContactListFile::ReadCsv(ContactListFile::WriteCsv(entries, codePage), codePage);
    QVERIFY2(read.ok(), qPrintable(read.error));
    // Index 4 is the Bell entry, so the order of the list above matters here. The CSV run expects
    // 0x07 and 0x01 back unchanged.
    if (xml) // XML cannot hold the other control characters: they are left out.
        entries[4].name = QStringLiteral("Bellandmore");
    QCOMPARE(read.entries, entries);
}

void TestContactImport::foreignCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");

    // The mobile number wins although the home number stands first, and of the two numbers joined
    // by ::: the first is taken. Bob has no mobile, so his work number is used. Empty name parts
    // leave no double blank: Bob and Smith give "Bob Smith".
    QTest::newRow("Google Contacts")
        << QByteArray("First Name,Middle Name,Last Name,Nickname,Organization Name,"
                      "E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,"
                      "Phone 2 - Label,Phone 2 - Value\r\n"
                      "Anna,Maria,Berg,,Acme,* Home,a@b.no,Home,+47 22 12 34 56,Mobile,"
                      "+47 412 34 567 ::: +47 913 00 000\r\n"
                      "Bob,,Smith,,,,,Work,(202) 555-0123,,\r\n")
        << Entries{entry("Anna Maria Berg", "", "+47 412 34 567"),
                   entry("Bob Smith", "", "(202) 555-0123")};
    // The country is passed on as the file has it, "Norway" and not NO; turning it into a known
    // country is left to the preview. Bob's business number serves because his mobile field is
    // empty.
    QTest::newRow("Outlook")
        << QByteArray("\"First Name\",\"Middle Name\",\"Last Name\",\"Title\",\"Business Phone\","
                      "\"Home Phone\",\"Mobile Phone\",\"Home Country/Region\"\r\n"
                      "\"Anna\",\"\",\"Berg\",\"\",\"22123456\",\"\",\"41234567\",\"Norway\"\r\n"
                      "\"Bob\",\"\",\"Smith\",\"\",\"2025550123\",\"\",\"\",\"\"\r\n")
        << Entries{entry("Anna Berg", "Norway", "41234567"), entry("Bob Smith", "", "2025550123")};
    // Our own column names in another order go through the column mapping, and the Block column is
    // still found.
    QTest::newRow("our names, another order, semicolons")
        << QByteArray("Phone;Block;Name;Country\r\n41234567;1;Zo\xEB;NO\r\n")
        << Entries{entry("Zoë", "NO", "41234567", true)};
    // The number keeps its blanks and plus sign, since reading the list does not parse phone
    // numbers.
    QTest::newRow("tabs, display name, cell")
        << QByteArray("Display Name\tCell\tCountry Code\nAnn\t+44 7400 123456\tGB\n")
        << Entries{entry("Ann", "GB", "+44 7400 123456")};
    QTest::newRow("rows without a phone are left out")
        << QByteArray("Name,Mobile\nAnn,\nBob,41234567\n") << Entries{entry("Bob", "", "41234567")};
}

void TestContactImport::foreignCsv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    const ContactListFile::ReadResult read = ContactListFile::ReadCsv(bytes, CodePage(1252));
    QVERIFY2(read.ok(), qPrintable(read.error));
    // Tells these files from our own layout, for which the earlier test demands the opposite.
    QVERIFY(read.mapped);
    QCOMPARE(read.entries, entries);
}

// A header without a known phone column is no error: the read gives no entries, but keeps enough
// for the preview to let the user pick the column.
void TestContactImport::unknownColumnsLeaveTheChoice()
{
    const QByteArray bytes("Name,Handy\nAnn,41234567\n");
    ContactListFile::ReadResult read = ContactListFile::ReadCsv(bytes, CodePage(1252));
    QVERIFY(read.mapped);
    QVERIFY(read.entries.isEmpty());
    Session session;
    // The countries have to be in the session before the preview is built, as it matches numbers
    // and the default country against them.
    ReadCountries(session, countryLines);
    ContactImportPreview preview(session, ContactListFile::Format::Csv, read,
                                 QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    QCOMPARE(preview.phoneColumn(), CsvColumns::None);
    // Ann's row is there even without a number, so that a column chosen later has a row to fill.
    QCOMPARE(preview.rows().size(), 1);
    QCOMPARE(preview.rows().at(0).note, Note::NoPhone);
    QCOMPARE(preview.includedCount(), 0);
    // Columns count from 0, so 1 is Handy. The choice works the rows out again: 41234567 has no
    // prefix and takes Norway, the default country from the locale, which gives id 47.
    preview.choosePhoneColumn(1);
    QCOMPARE(preview.rows().at(0).phone, QStringLiteral("41234567"));
    QCOMPARE(preview.rows().at(0).countryId, 47);
    QCOMPARE(preview.includedCount(), 1);
}

void TestContactImport::vcardRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("withoutPhone");

    // The = at the end of the FN line is a soft break, so the value goes on with Berg on the next
    // line, and =20 is the blank between the names. The CELL number beats the HOME number before
    // it.
    QTest::newRow("2.1 quoted-printable with charset, CELL")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
                      "Berg;Zo=C3=AB;;;\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zo=C3=AB=20="
                      "\r\nBerg\r\nTEL;HOME:+4722123456\r\nTEL;CELL;PREF:+4741234567\r\n"
                      "END:VCARD\r\n")
        << Entries{entry("Zoë Berg", "", "+4741234567")} << 0;
    // QUOTED-PRINTABLE stands bare, without ENCODING=, as version 2.1 allows. F8 is ø in the
    // charset the line names.
    QTest::newRow("2.1 Latin-1 charset")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:Bj=F8rn\n"
                      "TEL;VOICE:41234567\nEND:VCARD\n")
        << Entries{entry("Bjørn", "", "41234567")} << 0;
    // The blank after the line break only marks the fold and goes with it, giving 202 555 0123,
    // but the preferred number wins over that one. Nobody has an address and no number, so that
    // card is only counted. The last card has no FN, and its name is put together from N as given
    // name, then family name.
    QTest::newRow("3.0 folded, escaped, several cards, one without phone")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Smith\\, John\\; Jr\r\nN:Smith;John;;;\r\n"
                      "TEL;TYPE=WORK,VOICE:202 555 01\r\n 23\r\nTEL;TYPE=PREF:+1 202 555 0199\r\n"
                      "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Nobody\r\nEMAIL:n@x\r\n"
                      "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\n"
                      "TEL:41234567\r\nEND:VCARD\r\n")
        << Entries{entry("Smith, John; Jr", "", "+1 202 555 0199"),
                   entry("Anna Berg", "", "41234567")}
        << 1;
    // The tel: scheme and the ext parameter are cut off, while the hyphens stay. PREF=1 lifts the
    // second number over the first.
    QTest::newRow("4.0 uri and pref parameter")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nTEL;VALUE=uri;TYPE=home:"
               "tel:+47-22-12-34-56\r\nTEL;VALUE=uri;PREF=1;TYPE=\"voice\":tel:+47-41-23-45-67;"
               "ext=1\r\nEND:VCARD\r\n")
        << Entries{entry("Ann", "", "+47-41-23-45-67")} << 0;
    // The label belongs to the number with the same item2 prefix and comes after it, so which
    // number is the mobile one is known only once the later lines have been read.
    QTest::newRow("Apple grouped label")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nitem1.TEL:+4722123456\r\n"
                      "item2.TEL:+4741234567\r\nitem2.X-ABLabel:_$!<Mobile>!$_\r\nEND:VCARD\r\n")
        << Entries{entry("Ann", "", "+4741234567")} << 0;
    // The family name in N is empty, and the name must come out as Ann with no blank in front.
    QTest::newRow("Android, lower case, LF")
        << QByteArray("begin:vcard\nversion:2.1\nn:;Ann;;;\ntel;cell:+47 412 34 567\nend:vcard\n")
        << Entries{entry("Ann", "", "+47 412 34 567")} << 0;
}

void TestContactImport::vcardRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    QFETCH(int, withoutPhone);
    const ContactListFile::ReadResult read = VCardFile::Read(bytes, CodePage(1252));
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.entries, entries);
    // Cards without a number do not make the read fail; they are left out of the entries and
    // counted here.
    QCOMPARE(read.withoutPhone, withoutPhone);
}

void TestContactImport::vcardWriteReadsBack()
{
    const Entries entries{entry("Smith, John; Jr\\", "", "+12025550123"),
                          entry("Zoë Berg", "", "+4741234567"), entry("Line\nbreak", "", "+1"),
                          entry(QByteArray(90, 'x').constData(), "", "+44")};
    const QByteArray bytes = VCardFile::Write(entries);
    // Splitting at LF leaves the CR on the line, hence 76 and not 75.
    for (const QByteArray &line : bytes.split('\n'))
        QVERIFY2(line.size() <= 76, line.constData()); // 75 bytes and the CR
    const ContactListFile::ReadResult read = VCardFile::Read(bytes, CodePage(1252));
    QCOMPARE(read.entries, entries);
}

void TestContactImport::vcardBytes()
{
    // The last word becomes the family name and the words before it the given names: Zoë Anna Berg
    // is written as Berg;Zoë Anna. The FN line keeps the name whole.
    QCOMPARE(VCardFile::Write({entry("Zoë Anna Berg", "", "+4741234567")}),
             QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\xC3\xAB Anna Berg\r\n"
                        "N:Berg;Zo\xC3\xAB Anna;;;\r\nTEL;TYPE=CELL:+4741234567\r\nEND:VCARD\r\n"));
}

void TestContactImport::phoneNumbers_data()
{
    QTest::addColumn<QString>("text");
    // The region a number is read in when it carries no international prefix; numberRegion is the
    // one it turns out to belong to.
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("national");
    QTest::addColumn<QString>("numberRegion");
    QTest::addColumn<bool>("international");
    QTest::addColumn<bool>("possible");

    // The prefix decides, so the US region passed in has no effect on the result.
    QTest::newRow("plus") << "+47 412 34 567"
                          << "US"
                          << "41234567"
                          << "NO" << true << true;
    // 00 counts as an international prefix because it is the one dialled from Britain, so here the
    // region passed in does matter.
    QTest::newRow("00 prefix from GB") << "0047 41234567"
                                       << "GB"
                                       << "41234567"
                                       << "NO" << true << true;
    // The leading 0 is dialled only within the country and is no part of the national number:
    // 07400 123456 becomes 7400123456.
    QTest::newRow("trunk zero dropped") << "07400 123456"
                                        << "GB"
                                        << "7400123456"
                                        << "GB" << false << true;
    // A spreadsheet has turned the number into an exponent and its last digits are lost, so the
    // text comes back untouched instead of as digits that look like a number.
    QTest::newRow("spreadsheet exponent") << "4.712E+10"
                                          << "NO"
                                          << "4.712E+10"
                                          << "" << false << false;
    // The digits are still returned, but four are too few for Norway, so the number is not
    // possible.
    QTest::newRow("too short") << "4712"
                               << "NO"
                               << "4712"
                               << "NO" << false << false;
    QTest::newRow("US punctuation") << "(202) 555-0123"
                                    << "US"
                                    << "2025550123"
                                    << "US" << false << true;
    // The United States and the Bahamas share +1, and the area code 242 settles it for the
    // Bahamas.
    QTest::newRow("+1 elsewhere") << "+1 242 357 1234"
                                  << "NO"
                                  << "2423571234"
                                  << "BS" << true << true;
}

void TestContactImport::phoneNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, region);
    QFETCH(QString, national);
    QFETCH(QString, numberRegion);
    QFETCH(bool, international);
    QFETCH(bool, possible);
    const PhoneNumbers::Parsed parsed = PhoneNumbers::parse(text, region);
    QCOMPARE(parsed.national, national);
    // For a number that is not possible the region is left open, so numberRegion in those rows is
    // not checked.
    if (possible)
        QCOMPARE(parsed.region, numberRegion);
    QCOMPARE(parsed.international, international);
    QCOMPARE(parsed.possible, possible);
}

void TestContactImport::previewRows()
{
    Session session;
    ReadCountries(session, countryLines);
    // One contact already there: Norway 41234567.
    auto existing = std::make_unique<ContactData>(QStringLiteral("Old"), 0);
    // The contact needs the same national number and country as the first row of the file for that
    // row to be found as a duplicate.
    existing->isGroup = false;
    existing->id = 5;
    existing->phone = QStringLiteral("41234567");
    // Countries are looked up by their id as text, so ReadCountries has to run before this.
    existing->country = session.CountryList.find(QStringLiteral("47"));
    // The unique_ptr gives up the contact here; from now on the session's list holds it.
    session.ContactList.append(QStringLiteral("5"), existing.release());

    ContactListFile::ReadResult read = ContactListFile::ReadCsv(
        "Name,Mobile,Country\n"
        "Dup,+47 412 34 567,\n"            // already in the book
        "Uk,07400 123456,United Kingdom\n" // trunk zero, country by name
        "Bad,4.712E+10,\n"                 // no number
        "Us,+1 202 555 0123,NO\n"          // the prefix wins over the column
        "Again,07400123456,gb\n"           // earlier in the file
        "Nophone,,\n"
        "France,+33 6 12 34 56 78,\n", // a country the service does not deliver to
        CodePage(1252));
    // The locale alone would give DE, which is among the countries, so NO as default can only come
    // from the contact in the book.
    ContactImportPreview preview(session, ContactListFile::Format::Csv, read,
                                 QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(preview.defaultCountry(), QStringLiteral("NO")); // most of the book's contacts
    const QList<ContactImportPreview::Row> &rows = preview.rows();
    // Rows keep the order of the file, and the contact without a number has one too, although
    // reading leaves it out of the entries.
    QCOMPARE(rows.size(), 7);
    // +47 412 34 567 comes down to 41234567 in Norway, the same as the contact added above.
    QCOMPARE(rows.at(0).note, Note::Duplicate);
    QCOMPARE(rows.at(0).countryId, 47);
    QCOMPARE(rows.at(1).phone, QStringLiteral("7400123456"));
    // The column says United Kingdom and not GB, so the country was matched by its name.
    QCOMPARE(rows.at(1).countryId, 44);
    QCOMPARE(rows.at(1).note, Note::None);
    QCOMPARE(rows.at(2).note, Note::NotValid);
    // The column says NO, but +1 202 is a US number and gives id 183.
    QCOMPARE(rows.at(3).countryId, 183);
    QCOMPARE(rows.at(3).phone, QStringLiteral("2025550123"));
    // 07400123456 with gb in lower case comes to 7400123456 in Britain, the number of row 1, so
    // duplicates are found on the parsed form and not on the text.
    QCOMPARE(rows.at(4).note, Note::Duplicate);
    QCOMPARE(rows.at(5).note, Note::NoPhone);
    // The number itself may be fine, but France is not among the session's countries.
    QCOMPARE(rows.at(6).note, Note::NotValid);
    // Only Uk and Us go in: of 7 rows, 2 are duplicates, 2 are not valid and 1 has no number.
    QCOMPARE(preview.includedCount(), 2);
    QCOMPARE(preview.count(Note::Duplicate), 2);
    QCOMPARE(preview.count(Note::NotValid), 2);
}

void TestContactImport::previewChoices()
{
    Session session;
    ReadCountries(session, countryLines);
    // None of the numbers has a prefix and the cards name no country, so the default country alone
    // decides how they are read.
    const ContactListFile::ReadResult read = VCardFile::Read(
        "BEGIN:VCARD\nFN:A\nTEL:41234567\nEND:VCARD\nBEGIN:VCARD\nFN:B\nTEL:123\nEND:VCARD\n"
        "BEGIN:VCARD\nFN:C\nTEL:41234567\nEND:VCARD\n",
        CodePage(1252));
    ContactImportPreview preview(session, ContactListFile::Format::VCard, read,
                                 QLocale(QLocale::English, QLocale::UnitedStates));
    // The book is empty, so the default country falls back on the locale.
    QCOMPARE(preview.defaultCountry(), QStringLiteral("US"));
    QCOMPARE(preview.rows().at(0).note, Note::NotValid); // 8 digits are no US number
    // Changing the default country works out the rows again: A now fits Norway, C repeats A's
    // number, and B's 123 is still too short.
    preview.setDefaultCountry(QStringLiteral("NO"));
    QCOMPARE(preview.rows().at(0).note, Note::None);
    QCOMPARE(preview.rows().at(0).countryId, 47);
    QCOMPARE(preview.rows().at(2).note, Note::Duplicate);
    QCOMPARE(preview.includedCount(), 1);
    preview.setImportDuplicates(true);
    preview.setImportInvalid(true);
    // A was in already; the two switches add C as a duplicate and B as not valid.
    QCOMPARE(preview.includedCount(), 3);
    // Row 1 is B. A row can be taken out by hand even while the switch for its kind is on, which
    // leaves A and C, so C is at index 1.
    preview.setIncluded(1, false);
    const QList<ContactImportPreview::Row> go = preview.toImport();
    QCOMPARE(go.size(), 2);
    QCOMPARE(go.at(1).name, QStringLiteral("C"));
}

// With no contacts in the book the locale's country is taken if the session has it, then the
// United States, then a country the session does have. Germany is in the list; France is not, so
// it gives US in the first session and NO in the second, where Norway is the only one.
void TestContactImport::defaultCountry()
{
    Session session;
    ReadCountries(session, countryLines);
    QCOMPARE(ContactImportPreview::DefaultCountryFor(session,
                                                     QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("DE"));
    QCOMPARE(
        ContactImportPreview::DefaultCountryFor(session, QLocale(QLocale::French, QLocale::France)),
        QStringLiteral("US"));
    Session none;
    ReadCountries(none, {QStringLiteral("47\tNO\tNorway\t47")});
    QCOMPARE(
        ContactImportPreview::DefaultCountryFor(none, QLocale(QLocale::French, QLocale::France)),
        QStringLiteral("NO"));
}

QTEST_GUILESS_MAIN(TestContactImport)
#include "tst_contactimport.moc"
