/*
 * Pins down the text rules of the message composer: how long a text counts, how many messages it
 * makes, what the counter shows, and when the send button is enabled. CountMessage() does the
 * arithmetic from text and user name, and CounterText() turns its result into the string shown, so
 * the counter tests check the two together. The tests are tables of boundary cases with no state
 * between them. The numbers in the tables depend on one another, so a changed limit moves several
 * rows.
 */
#include "messaging/composerrules.h"

#include <QTest>

namespace {

QString repeated(int count, QChar c = QLatin1Char('a'))
{
    return QString(count, c);
}

} // namespace

class TestComposerRules : public QObject
{
    Q_OBJECT
private slots:
    void counter_data();
    void counter();
    void lineBreaksCountTwo_data();
    void lineBreaksCountTwo();
    void charactersOutsideTheBasicPlaneCountTwo();

    void sendButton_data();
    void sendButton();
};

// The rows fit one sum: the name costs its length plus 2. With "anna" that is 6, so 154 plain
// characters fill one message of 160, or 64 one of 70 once a character is above 127. A longer text
// is split into parts of 153 or 67, with the name's cost counted in.
void TestComposerRules::counter_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("parts");

    const QString four = QStringLiteral("anna");
    const QString ten = QStringLiteral("abcdefghij");
    const QChar eAcute(0x00E9);

    QTest::newRow("empty text") << four << QString() << QStringLiteral("0/154") << 1;
    QTest::newRow("4: 154 plain fit one message")
        << four << repeated(154) << QStringLiteral("154/154") << 1;
    QTest::newRow("4: 155 plain make two")
        << four << repeated(155) << QStringLiteral("155/153 (2 messages will be sent)") << 2;
    // 306 is exactly twice 153, but the 6 for the name make it 312, which needs a third part.
    QTest::newRow("4: 306 plain make three")
        << four << repeated(306) << QStringLiteral("306/153 (3 messages will be sent)") << 3;
    QTest::newRow("4: 64 with one accent fit one")
        << four << repeated(63) + eAcute << QStringLiteral("64/64") << 1;
    // 65 and 6 make 71, one more than a single message holds.
    QTest::newRow("4: 65 with one accent make two")
        << four << repeated(32) + eAcute + repeated(32)
        << QStringLiteral("65/67 (2 messages will be sent)") << 2;
    QTest::newRow("10: 148 plain") << ten << repeated(148) << QStringLiteral("148/148") << 1;
    QTest::newRow("10: 149 plain")
        << ten << repeated(149) << QStringLiteral("149/153 (2 messages will be sent)") << 2;
    // A text of exactly one part's length shows what fits into one message.
    QTest::newRow("10: exactly 153 plain")
        << ten << repeated(153) << QStringLiteral("153/148 (2 messages will be sent)") << 2;
    QTest::newRow("10: exactly 67 unicode")
        << ten << repeated(66) + eAcute << QStringLiteral("67/58 (2 messages will be sent)") << 2;
    // One such character at the very end is enough to put the whole text under the smaller limits:
    // 101 and 6 make 107, two parts of 67.
    QTest::newRow("only the last character is not ASCII")
        << four << repeated(100) + eAcute << QStringLiteral("101/67 (2 messages will be sent)")
        << 2;
    QTest::newRow("character 127 is still ASCII")
        << four << repeated(154, QChar(127)) << QStringLiteral("154/154") << 1;
    QTest::newRow("empty name costs 2: 158 fit")
        << QString() << repeated(158) << QStringLiteral("158/158") << 1;
    QTest::newRow("empty name costs 2: 159 make two")
        << QString() << repeated(159) << QStringLiteral("159/153 (2 messages will be sent)") << 2;
    // The name still costs 4 and 2, but only the text decides which limits apply.
    QTest::newRow("non-ASCII name does not switch the alphabet")
        << QString(4, eAcute) << repeated(154) << QStringLiteral("154/154") << 1;
}

void TestComposerRules::counter()
{
    QFETCH(QString, userName);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, parts);

    const MessageCount count = CountMessage(text, userName);
    QCOMPARE(CounterText(count), shown);
    QCOMPARE(count.parts, parts);
    // Holds because no text in this table has a line break; those count double, as tested below.
    QCOMPARE(count.length, int(text.size()));
}

// A CR directly followed by an LF is one break, and any other CR or LF is a break by itself. So LF
// CR gives two.
void TestComposerRules::lineBreaksCountTwo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("crLf");

    QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("CR") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("LF CR is two breaks")
        << QStringLiteral("a\n\rb") << QStringLiteral("a\r\n\r\nb");
    QTest::newRow("trailing break") << QStringLiteral("a\n") << QStringLiteral("a\r\n");
}

void TestComposerRules::lineBreaksCountTwo()
{
    QFETCH(QString, text);
    QFETCH(QString, crLf);

    QCOMPARE(WithCrLfBreaks(text), crLf);
    // "a\nb" has three characters but counts 4, the length of its CR LF form.
    QCOMPARE(CountMessage(text, QStringLiteral("anna")).length, int(crLf.size()));
}

// Length is counted in UTF-16 code units and not in visible characters. The limit is the smaller
// one, 70 less 6 for the name.
void TestComposerRules::charactersOutsideTheBasicPlaneCountTwo()
{
    // One emoji: two code units, both above 127.
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80");
    const MessageCount count = CountMessage(text, QStringLiteral("anna"));
    QCOMPARE(count.length, 2);
    QCOMPARE(CounterText(count), QStringLiteral("2/64"));
}

// The button needs a ticked recipient and at least one character that is neither white space nor a
// control character.
void TestComposerRules::sendButton_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("ticked, text") << true << QStringLiteral("hello") << true;
    QTest::newRow("nothing ticked") << false << QStringLiteral("hello") << false;
    QTest::newRow("empty") << true << QString() << false;
    QTest::newRow("only blanks") << true << QStringLiteral("   ") << false;
    QTest::newRow("only line breaks and tabs") << true << QStringLiteral("\r\n\t\r\n") << false;
    // The lowest and highest of the control characters below the blank, and 127, which the counter
    // treats as plain text.
    QTest::newRow("only control characters")
        << true << QString(QChar(1)) + QChar(0x1F) + QChar(0x7F) << false;
    QTest::newRow("no-break space is white space") << true << QString(QChar(0x00A0)) << false;
    QTest::newRow("text between blanks") << true << QStringLiteral("  x  ") << true;
}

void TestComposerRules::sendButton()
{
    QFETCH(bool, ticked);
    QFETCH(QString, text);
    QFETCH(bool, enabled);

    QCOMPARE(SendButtonEnabled(ticked, text), enabled);
}

// Strings and numbers are enough here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestComposerRules)
#include "tst_composerrules.moc"
