/*
 * Checks that CollationKeys puts texts in the same order as the sort keys QCollator makes itself.
 * The test fills one CollationKeys and one vector of QCollatorSortKey from the same list in the
 * same sequence, so an index means the same text in both. It then compares the sign of each pair
 * and, at the end, the whole sorted order. The data rows vary locale, numeric mode and
 * punctuation, and a last test covers the C locale, for which the keys must report themselves
 * invalid.
 */
#include "addressbook/collationkeys.h"

#include <QCollatorSortKey>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Case is ignored in each collator built here, so texts such as anna and ANNA can tie, and the
// order kept among equals matters.
QCollator caseInsensitive(const QLocale &locale, bool numeric, bool ignorePunctuation)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    collator.setIgnorePunctuation(ignorePunctuation);
    return collator;
}

// Names as address books hold them: cases, accents, blanks, punctuation, digits,
// phone captions, a letter outside the basic plane.
QStringList names()
{
    // The null string comes first, so an empty text is compared with the others too.
    QStringList list{QString(),
                     QStringLiteral("anna"),
                     QStringLiteral("Anna"),
                     QStringLiteral("ANNA"),
                     QStringLiteral("Änne"),
                     QStringLiteral("Aenne"),
                     QStringLiteral("Ånge"),
                     QStringLiteral("Zoë"),
                     QStringLiteral("zoe"),
                     QStringLiteral("O'Brien"),
                     QStringLiteral("OBrien"),
                     QStringLiteral("Anna-Lena"),
                     QStringLiteral("Anna Lena"),
                     QStringLiteral("+47 12345678"),
                     QStringLiteral("+1 555"),
                     QStringLiteral("Room 9"),
                     QStringLiteral("Room 10"),
                     QStringLiteral("straße"),
                     QStringLiteral("strasse"),
                     QStringLiteral("İstanbul"),
                     QStringLiteral("istanbul"),
                     QStringLiteral("Łukasz"),
                     QStringLiteral("Lukas"),
                     QStringLiteral("Ærø"),
                     QStringLiteral("Øystein"),
                     QStringLiteral("Ярослав"),
                     QStringLiteral("李小龍"),
                     QStringLiteral("a\U0001D400b")};
    // The seed is fixed and the standard defines the output of mt19937, so a failing pair turns up
    // again on the next run.
    std::mt19937 random(7);
    // The array ends in a terminating zero, which the index below leaves out by taking one off the
    // size.
    static const char16_t letters[] = u"aAbBeEéÉnNoOöÖsSzZ -'019";
    for (int i = 0; i < 150; ++i) {
        QString name;
        // The remainder is 0 to 8 and the loop runs down to 0 inclusive, so a name gets 1 to 9
        // letters.
        for (int n = int(random() % 9); n >= 0; --n)
            name += QChar(letters[random() % (std::size(letters) - 1)]);
        list << name;
    }
    return list;
}

// Two compare functions may return different magnitudes for the same order, so only -1, 0 or 1 is
// compared.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

class TestCollationKeys : public QObject
{
    Q_OBJECT

private slots:
    void ordersAsTheCollator_data();
    void ordersAsTheCollator();
    void theCLocaleIsLeftToTheCollator();
};

void TestCollationKeys::ordersAsTheCollator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("ignorePunctuation");
    QTest::newRow("English") << QStringLiteral("en") << false << false;
    // By value Room 9 comes before Room 10; as plain text the 1 would put Room 10 first.
    QTest::newRow("English, numbers by value") << QStringLiteral("en_US") << true << false;
    QTest::newRow("German, punctuation ignored") << QStringLiteral("de_DE") << false << true;
    QTest::newRow("Swedish") << QStringLiteral("sv_SE") << false << false;
    QTest::newRow("Norwegian") << QStringLiteral("nb_NO") << false << false;
    QTest::newRow("Turkish") << QStringLiteral("tr_TR") << false << false;
    QTest::newRow("Chinese") << QStringLiteral("zh_CN") << false << false;
}

void TestCollationKeys::ordersAsTheCollator()
{
    QFETCH(QString, locale);
    QFETCH(bool, numeric);
    QFETCH(bool, ignorePunctuation);
    const QCollator collator = caseInsensitive(QLocale(locale), numeric, ignorePunctuation);
    CollationKeys keys(collator);
    QVERIFY(keys.isValid());
    const QStringList texts = names();
    for (const QString &text : texts)
        keys.add(text);
    // Equal texts must not be merged, or the indexes would no longer match those of the list.
    QCOMPARE(keys.size(), size_t(texts.size()));
    // The collator's own keys, as the table sorted by them before.
    std::vector<QCollatorSortKey> own;
    for (const QString &text : texts)
        own.push_back(collator.sortKey(text));
    // Each pair is tried both ways and each text against itself, so a lopsided comparison shows up
    // as well.
    for (qsizetype a = 0; a < texts.size(); ++a) {
        for (qsizetype b = 0; b < texts.size(); ++b) {
            const int expected = sign(own[size_t(a)].compare(own[size_t(b)]));
            if (sign(keys.compare(size_t(a), size_t(b))) != expected)
                QFAIL(qPrintable(
                    QStringLiteral("\"%1\" against \"%2\"").arg(texts.at(a), texts.at(b))));
        }
    }
    // Sorted as by the collator's keys, equal texts in their order.
    const std::vector<size_t> order = keys.sortedOrder();
    // Starts as 0, 1, 2 and so on; the stable sort then leaves tied indexes rising, which
    // sortedOrder must match exactly.
    std::vector<size_t> expected(order.size());
    std::iota(expected.begin(), expected.end(), size_t(0));
    std::stable_sort(expected.begin(), expected.end(),
                     [&own](size_t a, size_t b) { return own[a].compare(own[b]) < 0; });
    QCOMPARE(order, expected);
}

void TestCollationKeys::theCLocaleIsLeftToTheCollator()
{
    const CollationKeys keys(caseInsensitive(QLocale::c(), false, false));
    QVERIFY(!keys.isValid());
}

QTEST_GUILESS_MAIN(TestCollationKeys)
#include "tst_collationkeys.moc"
