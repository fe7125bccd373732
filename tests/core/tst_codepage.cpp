/*
 * Checks the conversion between QString and the bytes of a Windows code page, and the choice of a
 * page for a locale. Encoding is held to hand-written bytes, where a character the page lacks
 * becomes one "?", and the reported lost spans must agree with those question marks. Decoding has
 * no expected values of its own: Qt's converter and Qt's base64 reader serve as the reference.
 * Apart from base64(), each test runs once per row of the _data function of the same name.
 */
#include "core/codepage.h"

#include <QStringDecoder>
#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void lostCharacters_data();
    void lostCharacters();
    void roundTripsWhatThePageHas_data();
    void roundTripsWhatThePageHas();
    void base64();
    void decodesAsTheConverterDoes_data();
    void decodesAsTheConverterDoes();
    void base64AsQtReadsIt_data();
    void base64AsQtReadsIt();
    void localeChoice_data();
    void localeChoice();
};

void TestCodePage::encode_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("1252 ascii") << 1252 << QStringLiteral("Hello") << QByteArray("Hello");
    // In 1252 the euro sign is the single byte 0x80, which Latin-1 uses for a control character,
    // so an encoder that treated the page as Latin-1 would fail here.
    QTest::newRow("1252 latin") << 1252 << QStringLiteral("caf\u00e9 \u20ac")
                                << QByteArray("caf\xe9 \x80");
    QTest::newRow("1252 cyrillic lost") << 1252 << QStringLiteral("a\u0416b") << QByteArray("a?b");
    // The emoji is a surrogate pair, two UTF-16 units in the QString, yet it must give one "?" and
    // not two.
    QTest::newRow("1252 emoji lost") << 1252 << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
    QTest::newRow("1251 cyrillic")
        << 1251 << QStringLiteral("\u0416\u0430") << QByteArray("\xc6\xe0");
    QTest::newRow("1251 accent lost") << 1251 << QStringLiteral("\u00e9") << QByteArray("?");
    // A mixed-width text: "a" stays one byte while the kana takes the two bytes 82 A0.
    QTest::newRow("932 kana") << 932 << QStringLiteral("a\u3042") << QByteArray("a\x82\xa0");
    // What is lost depends on the page, not on the script: 932 holds Cyrillic letters as two-byte
    // codes.
    QTest::newRow("932 cyrillic kept") << 932 << QStringLiteral("\u0416") << QByteArray("\x84\x47");
    QTest::newRow("932 accent lost") << 932 << QStringLiteral("\u00e9z") << QByteArray("?z");
    QTest::newRow("empty") << 1252 << QString() << QByteArray();
}

void TestCodePage::encode()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const QByteArray encoded = CodePage(page).encode(text);
    QCOMPARE(encoded, bytes);
    // 0x1A is the substitute control byte that some converters write for a character they cannot
    // map; it must not come out in place of "?".
    QVERIFY(!encoded.contains('\x1a'));
}

void TestCodePage::lostCharacters_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    // start, length of each character that arrives as "?"
    QTest::addColumn<QList<int>>("spans");
    QTest::newRow("all there") << 1252 << QStringLiteral("Grüße, café €5") << QList<int>{};
    // "Hi " fills positions 0 to 2, so the six letters start at 3 to 8. Neighbouring losses stay
    // separate spans of length 1 and are not merged.
    QTest::newRow("cyrillic in 1252")
        << 1252 << QStringLiteral("Hi Привет") << QList<int>{3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 8, 1};
    QTest::newRow("cyrillic in 1251") << 1251 << QStringLiteral("Hi Привет") << QList<int>{};
    // Encoding leaves one "?" here, which the count in the test accounts for as 1 in the text plus
    // 0 spans.
    QTest::newRow("a question mark is no loss") << 1252 << QStringLiteral("why?") << QList<int>{};
    // Spans count UTF-16 units: the emoji starts at 3, after "ok ", and is 2 long.
    QTest::newRow("emoji is one character of two units")
        << 1252 << QStringLiteral("ok \U0001F600!") << QList<int>{3, 2};
    QTest::newRow("empty") << 1252 << QString() << QList<int>{};
}

void TestCodePage::lostCharacters()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(QList<int>, spans);
    QList<CodePage::Span> expected;
    // The flat list is read in pairs, so {3, 2} becomes one span with start 3 and length 2; an
    // empty list gives no spans.
    for (int i = 0; i + 1 < spans.size(); i += 2)
        expected.append({spans[i], spans[i + 1]});
    const CodePage codePage(page);
    QCOMPARE(codePage.lostCharacters(text), expected);
    // Exactly those become "?".
    QCOMPARE(codePage.encode(text).count('?'), text.count(QLatin1Char('?')) + expected.size());
}

void TestCodePage::roundTripsWhatThePageHas_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    // The line break is part of the row so that control characters have to survive the trip too.
    QTest::newRow("1252") << 1252 << QStringLiteral("Gr\u00fc\u00dfe\r\nline \u00e6\u00f8\u00e5");
    QTest::newRow("1251") << 1251 << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
    QTest::newRow("932") << 932 << QStringLiteral("\u3053\u3093\u306b\u3061\u306f");
}

void TestCodePage::roundTripsWhatThePageHas()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QCOMPARE(CodePage(page).roundTrip(text), text);
}

void TestCodePage::base64()
{
    const CodePage page(1252);
    // 0xFB 0xEF 0xFF encodes to "++//" territory: the standard alphabet stays as is.
    QCOMPARE(page.encodeBase64(QStringLiteral("\u00fb\u00ef\u00ff")), QByteArray("++//"));
    QCOMPARE(page.encodeBase64(QStringLiteral("a")), QByteArray("YQ=="));
    QCOMPARE(page.decodeBase64("YQ=="), QStringLiteral("a"));
    // "6Q==" is the lone byte E9, which is "é" in 1252 but not valid UTF-8, so the decoded bytes
    // have to go through the page.
    QCOMPARE(page.decodeBase64("6Q=="), QStringLiteral("\u00e9"));
    QCOMPARE(page.encodeBase64(QString()), QByteArray());
}

void TestCodePage::decodesAsTheConverterDoes_data()
{
    QTest::addColumn<int>("page");
    // These are the same fourteen pages that the localeChoice rows expect, so each page chosen
    // there has its decoding compared here.
    for (int page : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258})
        QTest::addRow("%d", page) << page;
}

void TestCodePage::decodesAsTheConverterDoes()
{
    QFETCH(int, page);
    const CodePage codePage(page);
    // Stateless keeps a lead byte at the end of one call from being joined to the first byte of
    // the next, so every comparison starts afresh.
    QStringDecoder converter(QByteArray("windows-" + QByteArray::number(page)).constData(),
                             QStringConverter::Flag::Stateless);
    QVERIFY(converter.isValid());
    // Every byte alone, every byte after every lead byte, and a text of them all:
    // the page's own table must give what a fresh converter gives.
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray one(1, char(byte));
        QCOMPARE(codePage.decode(one), QString(converter.decode(one)));
        all += one;
        // The step gives four second bytes, 0x40, 0x7F, 0xBE and 0xFD, after each of the 256 first
        // bytes: 1024 pairs for a page.
        for (int second = 0x40; second < 0x100; second += 0x3F) {
            const QByteArray pair = one + char(second);
            QCOMPARE(codePage.decode(pair), QString(converter.decode(pair)));
        }
    }
    QCOMPARE(codePage.decode(all), QString(converter.decode(all)));
    // Again, with the page's converters in use already.
    QCOMPARE(codePage.decode(all), QString(converter.decode(all)));
}

void TestCodePage::base64AsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("base64");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no padding") << QByteArray("YWJj");
    QTest::newRow("one pad") << QByteArray("YWI=");
    QTest::newRow("two pads") << QByteArray("YQ==");
    // Decodes to 80 81 FF FE; in page 932 the byte 81 is a lead byte.
    QTest::newRow("high bytes") << QByteArray("gIH//g==");
    // "R" carries low bits that do not fit into the one byte decoded. They are dropped, so the
    // result is "a", as for "YQ==".
    QTest::newRow("unused bits set") << QByteArray("YR==");
    QTest::newRow("pad inside") << QByteArray("YQ==YQ==");
    QTest::newRow("three pads") << QByteArray("Y===");
    QTest::newRow("short") << QByteArray("YWJ");
    // By default fromBase64 skips characters outside the alphabet, so this reads as "YWJj", which
    // is "abc".
    QTest::newRow("blank inside") << QByteArray("YW Jj");
    // "-" and "_" belong to the URL alphabet only; the default reader skips them all and nothing
    // is left.
    QTest::newRow("url alphabet") << QByteArray("-_-_");
    QTest::newRow("only padding") << QByteArray("====");
}

void TestCodePage::base64AsQtReadsIt()
{
    QFETCH(QByteArray, base64);
    // Decoding in one go must equal the two steps in turn, on single-byte pages and on a
    // double-byte one.
    for (int page : {1252, 1251, 932}) {
        const CodePage codePage(page);
        QCOMPARE(codePage.decodeBase64(base64), codePage.decode(QByteArray::fromBase64(base64)));
    }
}

void TestCodePage::localeChoice_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("page");
    QTest::newRow("C") << QStringLiteral("C") << 1252;
    QTest::newRow("en_US") << QStringLiteral("en_US") << 1252;
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << 1252;
    QTest::newRow("pl_PL") << QStringLiteral("pl_PL") << 1250;
    QTest::newRow("ru_RU") << QStringLiteral("ru_RU") << 1251;
    QTest::newRow("el_GR") << QStringLiteral("el_GR") << 1253;
    QTest::newRow("tr_TR") << QStringLiteral("tr_TR") << 1254;
    QTest::newRow("he_IL") << QStringLiteral("he_IL") << 1255;
    QTest::newRow("ar_EG") << QStringLiteral("ar_EG") << 1256;
    QTest::newRow("lt_LT") << QStringLiteral("lt_LT") << 1257;
    QTest::newRow("vi_VN") << QStringLiteral("vi_VN") << 1258;
    QTest::newRow("th_TH") << QStringLiteral("th_TH") << 874;
    QTest::newRow("ja_JP") << QStringLiteral("ja_JP") << 932;
    // Language alone does not settle the page for Chinese: CN expects 936 and TW expects 950.
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << 936;
    QTest::newRow("zh_TW") << QStringLiteral("zh_TW") << 950;
    QTest::newRow("ko_KR") << QStringLiteral("ko_KR") << 949;
}

void TestCodePage::localeChoice()
{
    QFETCH(QString, locale);
    QFETCH(int, page);
    QCOMPARE(CodePage::codePageForLocale(QLocale(locale)), page);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
