// The spelling checker against Enchant's real American English dictionary: how a
// text is cut into words, which of them are misspelt once judged in slices, what is
// offered instead, the personal word list and the switch kept beside the settings.

#include "messaging/spellchecker.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using Spans = QList<SpellChecker::Span>;

Q_DECLARE_METATYPE(Spans)

namespace {

// A word no dictionary knows, different on every run: added words stay in the
// personal word list of the test's home.
QString unknownWord()
{
    QString word = QStringLiteral("Qovik");
    for (int i = 0; i < 8; ++i)
        word += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    return word;
}

} // namespace

class TestSpellChecker : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void words_data();
    void words();
    void misspeltOnceJudged();
    void judgingKeepsToItsBudget();
    void suggestions();
    void addedWordsStay();
    void languageFallsBack();
    void switchIsKeptOutsideTheSettingsFile();
};

void TestSpellChecker::init()
{
    if (!SpellChecker(QStringLiteral("en_US")).isAvailable())
        QSKIP("Enchant has no en_US dictionary here (Debian: hunspell-en-us)");
}

void TestSpellChecker::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Spans>("expected");
    QTest::newRow("plain") << QStringLiteral("Hello, world!") << Spans{{0, 5}, {7, 5}};
    QTest::newRow("apostrophe") << QStringLiteral("don't stop") << Spans{{0, 5}, {6, 4}};
    QTest::newRow("typographic apostrophe") << QStringLiteral("it\u2019s") << Spans{{0, 4}};
    QTest::newRow("hyphen") << QStringLiteral("well-known") << Spans{{0, 4}, {5, 5}};
    QTest::newRow("digits are not words") << QStringLiteral("abc123 42 go") << Spans{{10, 2}};
    QTest::newRow("another alphabet") << QStringLiteral("Привет, hi") << Spans{{8, 2}};
    QTest::newRow("accented Latin") << QStringLiteral("café") << Spans{{0, 4}};
    QTest::newRow("line breaks") << QStringLiteral("a\nb") << Spans{{0, 1}, {2, 1}};
    QTest::newRow("empty") << QString() << Spans{};
    QTest::newRow("only punctuation") << QStringLiteral("?! ...") << Spans{};
}

void TestSpellChecker::words()
{
    QFETCH(QString, text);
    QFETCH(Spans, expected);
    const SpellChecker checker(QStringLiteral("en_US"));
    QCOMPARE(checker.words(text), expected);
}

void TestSpellChecker::misspeltOnceJudged()
{
    SpellChecker checker(QStringLiteral("en_US"));
    const QString text = QStringLiteral("This is a tset of speling.");
    bool unjudged = false;
    // Nothing is asked of the dictionary while marking: the words wait.
    QCOMPARE(checker.misspelt(text, &unjudged), Spans{});
    QVERIFY(unjudged);
    QVERIFY(checker.hasPending());
    QVERIFY(checker.checkPending(10s));
    QVERIFY(!checker.hasPending());
    QCOMPARE(checker.misspelt(text, &unjudged), (Spans{{10, 4}, {18, 7}}));
    QVERIFY(!unjudged);
    QVERIFY(!checker.isCorrect(QStringLiteral("tset")));
    QVERIFY(checker.isCorrect(QStringLiteral("This")));
    QVERIFY(checker.isCorrect(QStringLiteral("don\u2019t")));
}

void TestSpellChecker::judgingKeepsToItsBudget()
{
    SpellChecker checker(QStringLiteral("en_US"));
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << unknownWord();
    checker.misspelt(many.join(QLatin1Char(' ')));
    QCOMPARE(checker.pendingCount(), 200);
    // A spent budget ends the slice after one word, so the queue always moves.
    QVERIFY(!checker.checkPending(0us));
    QCOMPARE(checker.pendingCount(), 199);
    QVERIFY(!checker.checkPending(0us));
    QCOMPARE(checker.pendingCount(), 198);
    QVERIFY(checker.checkPending(10s));
    QCOMPARE(checker.misspelt(many.join(QLatin1Char(' '))).size(), 200);
}

void TestSpellChecker::suggestions()
{
    const SpellChecker checker(QStringLiteral("en_US"));
    const QStringList offers = checker.suggestions(QStringLiteral("tset"));
    QVERIFY2(offers.contains(QStringLiteral("test")), qPrintable(offers.join(u',')));
    QVERIFY(offers.size() <= 8);
    QCOMPARE(checker.suggestions(QStringLiteral("speling"), 1).size(), 1);
}

void TestSpellChecker::addedWordsStay()
{
    const QString word = unknownWord();
    {
        SpellChecker checker(QStringLiteral("en_US"));
        QVERIFY(!checker.isCorrect(word));
        checker.addToDictionary(word);
        QVERIFY(checker.isCorrect(word));
        QCOMPARE(checker.misspelt(word), Spans{});
    }
    // In the personal word list, so the next run knows it too.
    SpellChecker later(QStringLiteral("en_US"));
    QVERIFY(later.isCorrect(word));
}

void TestSpellChecker::languageFallsBack()
{
    // A tag without a dictionary, asked for by name, gives no checker at all.
    const SpellChecker missing(QStringLiteral("xx_YY"));
    QVERIFY(!missing.isAvailable());
    QCOMPARE(missing.language(), QString());
    SpellChecker none(QStringLiteral("xx_YY"));
    QVERIFY(none.isCorrect(QStringLiteral("tset")));
    QCOMPARE(none.misspelt(QStringLiteral("tset")), Spans{});
    // From the locale, else en_US, else whatever there is: here there is one.
    const SpellChecker fromLocale;
    QVERIFY(fromLocale.isAvailable());
    QVERIFY(!fromLocale.language().isEmpty());
}

void TestSpellChecker::switchIsKeptOutsideTheSettingsFile()
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1String("/OvikClient/spelling.ini");
    QVERIFY(SpellChecker::switchedOn() || !QFile::exists(file));
    SpellChecker::setSwitchedOn(false);
    QVERIFY(QFile::exists(file));
    QVERIFY(!SpellChecker::switchedOn());
    QSettings store(file, QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("checkSpelling")).toBool(), false);
    SpellChecker::setSwitchedOn(true);
    QVERIFY(SpellChecker::switchedOn());
}

QTEST_GUILESS_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
