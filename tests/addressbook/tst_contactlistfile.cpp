// The contact list files: the XML and CSV bytes written, what reading them back
// gives (escapes, quotes, code page, header, letter case of tags and attributes),
// the files that are refused whole, and the country an imported code gets.

#include "addressbook/answerreaders.h"
#include "addressbook/contactlistfile.h"
#include "addressbook/contactlisttransfer.h"
#include "core/session.h"

#include <QTest>

using Entries = QList<ContactListEntry>;

// The exact bytes are tested beside the round trip because a writer and a reader that changed in
// the same way would still agree with each other, while files written earlier could no longer be
// read.
class TestContactListFile : public QObject
{
    Q_OBJECT
private slots:
    void xmlEscape_data();
    void xmlEscape();
    void xmlBytes();
    void csvBytes();
    void roundTrip_data();
    void roundTrip();
    void readXml_data();
    void readXml();
    void readCsv_data();
    void readCsv();
    void matchImportCountry_data();
    void matchImportCountry();
    void progressText();
};

void TestContactListFile::xmlEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Anna"
                           << "Anna";
    // The ampersand has to be replaced before the others. Done last, it would also change the & of
    // the entities just put in, and a plain < would end up as &amp;lt;.
    QTest::newRow("ampersand first") << "&lt;"
                                     << "&amp;lt;";
    // The apostrophe stays as it is: attributes are written in double quotes, so it cannot end
    // one.
    QTest::newRow("all four") << "a&b<c>\"d'"
                              << "a&amp;b&lt;c&gt;&quot;d'";
}

void TestContactListFile::xmlEscape()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(ContactListFile::XmlEscape(text), escaped);
}

// Pins the bytes down: CR LF line ends, the order of the attributes, block as 1 or 0, and an empty
// country written as an empty attribute instead of being left out.
void TestContactListFile::xmlBytes()
{
    const Entries entries{
        {QStringLiteral("Tom & \"Jerry\""), QStringLiteral("NO"), QStringLiteral("4712345"), true},
        {QStringLiteral("Zoë"), QString(), QStringLiteral("555"), false}};
    QCOMPARE(
        ContactListFile::WriteXml(entries),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                   "<contacts>\r\n"
                   " <contact name=\"Tom &amp; &quot;Jerry&quot;\" country=\"NO\" "
                   "phone=\"4712345\" block=\"1\" />\r\n"
                   " <contact name=\"Zo\xc3\xab\" country=\"\" phone=\"555\" block=\"0\" />\r\n"
                   "</contacts>\r\n"));
    // An empty list still gives a whole document with its root element, which can be read back.
    QCOMPARE(
        ContactListFile::WriteXml({}),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<contacts>\r\n</contacts>\r\n"));
}

void TestContactListFile::csvBytes()
{
    // Only a comma or a quote makes the writer quote a field, with inner quotes doubled; the
    // blanks around Zoë do not. Code page 1252 has no Cyrillic, so the three letters of Юля become
    // three question marks and the name is lost.
    const Entries entries{
        {QStringLiteral("Smith, John"), QStringLiteral("US"), QStringLiteral("5550100"), false},
        {QStringLiteral("The \"Boss\""), QStringLiteral("NO"), QStringLiteral("4712"), true},
        {QStringLiteral(" Zoë "), QString(), QStringLiteral("1"), false},
        {QStringLiteral("Юля"), QStringLiteral("RU"), QStringLiteral("7"), false}};
    QCOMPARE(ContactListFile::WriteCsv(entries, CodePage(1252)),
             QByteArray("Name,Country,Phone,Block\r\n"
                        "\"Smith, John\",US,5550100,0\r\n"
                        "\"The \"\"Boss\"\"\",NO,4712,1\r\n"
                        " Zo\xeb ,,1,0\r\n"
                        "???,RU,7,0\r\n"));
    // The same name in a Cyrillic code page.
    QCOMPARE(ContactListFile::WriteCsv({entries.at(3)}, CodePage(1251)).split('\n').value(1),
             QByteArray("\xde\xeb\xff,RU,7,0\r"));
}

void TestContactListFile::roundTrip_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("xml") << true;
    QTest::newRow("csv") << false;
}

void TestContactListFile::roundTrip()
{
    QFETCH(bool, xml);
    // Covers the characters each format has to escape, and an empty name and an empty country. A
    // number must be there in each entry, since the readers skip contacts without one.
    const Entries entries{
        {QStringLiteral("Tom & <Jerry> \"T\""), QStringLiteral("NO"), QStringLiteral("4712"), true},
        {QStringLiteral("Smith, \"Jr\", John"), QStringLiteral("US"), QStringLiteral("555"), false},
        {QString(), QStringLiteral("US"), QStringLiteral("777"), false},
        {QStringLiteral("Zoë"), QString(), QStringLiteral("1"), true}};
    const CodePage codePage(1252);
    const ContactListFile::ReadResult read =
        xml ? ContactListFile::ReadXml(ContactListFile::WriteXml(entries))
            : ContactListFile::ReadCsv(ContactListFile::WriteCsv(entries, codePage), codePage);
    // Checked before the lists, so a refused file shows its message and not just two lists that
    // differ.
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.entries, entries);
}

void TestContactListFile::readXml_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<bool>("refused");

    // Contacts are taken wherever they stand, whatever the root is called. An attribute that is
    // missing gives an empty text, and a block of "yes" does not block, as only "1" does.
    QTest::newRow("any case of tag, any depth")
        << QByteArray("<a><b><Contact name=\"A\" phone=\"1\" country=\"NO\" block=\"1\"/></b>"
                      "<CONTACT phone=\"2\"/><contacts><contact phone=\"3\" block=\"yes\"/>"
                      "</contacts></a>")
        << Entries{{QStringLiteral("A"), QStringLiteral("NO"), QStringLiteral("1"), true},
                   {QString(), QString(), QStringLiteral("2"), false},
                   {QString(), QString(), QStringLiteral("3"), false}}
        << false;
    // Phone with a capital is not the phone attribute, so A has no number; B lacks one, C's is
    // empty, and contactx is another element. The result is an empty list, yet not a refusal.
    QTest::newRow("attributes in lower case only, no phone no contact")
        << QByteArray("<contacts><contact name=\"A\" Phone=\"1\"/><contact name=\"B\"/>"
                      "<contact name=\"C\" phone=\"\"/><contactx phone=\"9\"/></contacts>")
        << Entries{} << false;
    QTest::newRow("entities and UTF-8")
        << QByteArray("<contacts><contact name=\"&lt;Zo\xc3\xab&gt; &amp; &#74;o\" phone=\"5\"/>"
                      "</contacts>")
        << Entries{{QStringLiteral("<Zoë> & Jo"), QString(), QStringLiteral("5"), false}} << false;
    // The first contact was complete before the parser met the missing end tag, but it must not be
    // handed over: a file is taken whole or not at all.
    QTest::newRow("not well formed sends nothing")
        << QByteArray("<contacts><contact name=\"A\" phone=\"1\"/><contact phone=\"2\">"
                      "</contacts>")
        << Entries{} << true;
    QTest::newRow("not XML at all")
        << QByteArray("Name,Country,Phone,Block\r\n") << Entries{} << true;
}

void TestContactListFile::readXml()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    QFETCH(bool, refused);
    const ContactListFile::ReadResult read = ContactListFile::ReadXml(bytes);
    // Compared for refused files as well, to make sure that no entry is left over beside the
    // error.
    QCOMPARE(read.entries, entries);
    QCOMPARE(!read.ok(), refused);
    if (refused)
        QCOMPARE(
            read.error,
            QStringLiteral("The file is not a well-formed XML document. No contact was imported."));
}

void TestContactListFile::readCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");
    // The line expected in the message, counted from 1 with the header included.
    QTest::addColumn<int>("badLine"); // 0: none

    QTest::newRow("header skipped")
        << QByteArray("Name,Country,Phone,Block\r\nAnna,NO,4712,1\r\n")
        << Entries{{QStringLiteral("Anna"), QStringLiteral("NO"), QStringLiteral("4712"), true}}
        << 0;
    // The last line has no line break and still counts as a contact.
    QTest::newRow("no header: the first line is a contact")
        << QByteArray("Anna,NO,4712,0\nBob,US,555,0")
        << Entries{{QStringLiteral("Anna"), QStringLiteral("NO"), QStringLiteral("4712"), false},
                   {QStringLiteral("Bob"), QStringLiteral("US"), QStringLiteral("555"), false}}
        << 0;
    // Blanks at the two ends of the line go, so the tab does not spoil the final 1. Blanks next to
    // an inner comma belong to the field: one stays after the closing quote, and NO keeps both of
    // its own. A doubled quote gives a single one.
    QTest::newRow("quotes group, blanks inside stay, ends trimmed")
        << QByteArray("  \"Smith, \"\"J\"\"\" , NO ,4712,1\t\r\n")
        << Entries{{QStringLiteral("Smith, \"J\" "), QStringLiteral(" NO "), QStringLiteral("4712"),
                    true}}
        << 0;
    // A has an empty phone and is skipped without an error. B's block is 2, which is not 1, so it
    // is not blocked, and the fifth field is passed over.
    QTest::newRow("no phone skipped, extra fields ignored, block only for 1")
        << QByteArray("A,NO,,1\r\nB,NO,12,2,x\r\n")
        << Entries{{QStringLiteral("B"), QStringLiteral("NO"), QStringLiteral("12"), false}} << 0;
    QTest::newRow("code page") << QByteArray("Zo\xeb,,1,0\r\n")
                               << Entries{{QStringLiteral("Zoë"), QString(), QStringLiteral("1"),
                                           false}}
                               << 0;
    // Neither the empty line nor the one of two blanks counts as a short line, because no contact
    // follows.
    QTest::newRow("blank lines at the end are the end")
        << QByteArray("A,NO,1,0\r\n\r\n  \r\n")
        << Entries{{QStringLiteral("A"), QStringLiteral("NO"), QStringLiteral("1"), false}} << 0;
    QTest::newRow("short line refuses the file")
        << QByteArray("Name,Country,Phone,Block\r\nA,NO,1,0\r\nB,NO,2\r\nC,NO,3,0\r\n") << Entries{}
        << 3;
    // The same empty line that is harmless at the end is an error here, since C comes after it.
    QTest::newRow("empty line inside refuses the file")
        << QByteArray("A,NO,1,0\r\n\r\nC,NO,3,0\r\n") << Entries{} << 2;
    // The quotes make A,NO,1 one field, so the line has two fields instead of four.
    QTest::newRow("a comma inside quotes is no separator")
        << QByteArray("\"A,NO,1\",0\r\n") << Entries{} << 1;
}

void TestContactListFile::readCsv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    QFETCH(int, badLine);
    const ContactListFile::ReadResult read = ContactListFile::ReadCsv(bytes, CodePage(1252));
    QCOMPARE(read.entries, entries);
    // A row without a bad line needs only a successful read; the others must also name the right
    // line.
    if (badLine == 0) {
        QVERIFY2(read.ok(), qPrintable(read.error));
        return;
    }
    QCOMPARE(read.error, QStringLiteral("Line %1 of the file holds fewer than the four fields "
                                        "Name,Country,Phone,Block. No contact was imported.")
                             .arg(badLine));
}

void TestContactListFile::matchImportCountry_data()
{
    QTest::addColumn<QStringList>("countries");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("countryId"); // 0: none

    const QStringList withUs{QStringLiteral("47\tNO\tNorway\t47"),
                             QStringLiteral("183\tUS\tUnited States\t1"),
                             QStringLiteral("44\tGB\tUnited Kingdom\t44")};
    const QStringList withoutUs{QStringLiteral("47\tNO\tNorway\t47"),
                                QStringLiteral("44\tGB\tUnited Kingdom\t44")};
    // The result is the id in the first field, so GB gives 44.
    QTest::newRow("exact code") << withUs << "GB" << 44;
    // Lower case gb is not matched to GB and goes the way of an unknown code, to the United States
    // with id 183. The preview is more lenient and takes gb as Britain.
    QTest::newRow("case counts, unknown gives US") << withUs << "gb" << 183;
    QTest::newRow("unknown gives US") << withUs << "XX" << 183;
    // Empty and 0 stand for no country given, so they take the first of the list, Norway, and not
    // the United States, although it is there.
    QTest::newRow("empty gives the first") << withUs << "" << 47;
    QTest::newRow("0 gives the first") << withUs << "0" << 47;
    QTest::newRow("unknown without US gives the first") << withoutUs << "XX" << 47;
    // With an empty list there is nothing to fall back on, and the caller gets a null pointer.
    QTest::newRow("no countries") << QStringList{} << "NO" << 0;
}

void TestContactListFile::matchImportCountry()
{
    QFETCH(QStringList, countries);
    QFETCH(QString, code);
    QFETCH(int, countryId);
    Session session;
    ReadCountries(session, countries);
    const CountryData *country = ContactListTransfer::MatchImportCountry(session, code);
    // A null pointer is shown as 0, an id that none of the countries in the rows has.
    QCOMPARE(country ? country->id : 0, countryId);
}

void TestContactListFile::progressText()
{
    // The total is grouped by thousands, 5000 as 5,000; 120 is too small to show it.
    QCOMPARE(ContactListTransfer::progressText(120, 5000),
             QStringLiteral("Appending contacts... 120 of 5,000"));
}

QTEST_GUILESS_MAIN(TestContactListFile)
#include "tst_contactlistfile.moc"
