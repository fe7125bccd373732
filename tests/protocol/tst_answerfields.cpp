/*
 * Checks how a tab-separated line is cut into fields and how a single field is read as a number or
 * a yes/no value. Each test runs once for every row of its table. The three parsers return an
 * optional that is empty for text they refuse, so their rows hold a valid flag, and the value is
 * compared only where the text should parse. In the refused rows the value is a mere filler.
 */
#include "protocol/answerfields.h"

#include <QTest>

class TestAnswerFields : public QObject
{
    Q_OBJECT
private slots:
    void splitFields_data();
    void splitFields();
    // Uses the same table, so both ways of splitting must agree on every line.
    void splitFieldViews_data() { splitFields_data(); }
    void splitFieldViews();
    void parseInt32_data();
    void parseInt32();
    void parseUInt32_data();
    void parseUInt32();
    void parseYesNo_data();
    void parseYesNo();
};

void TestAnswerFields::splitFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    const QString empty;
    // Each tab separates two fields and empty ones are kept, so two tabs always give three fields,
    // even with nothing around them.
    QTest::newRow("empty field between tabs")
        << QStringLiteral("a\t\tb") << QStringList{QStringLiteral("a"), empty, QStringLiteral("b")};
    QTest::newRow("no tab") << QStringLiteral("a") << QStringList{QStringLiteral("a")};
    // An empty line is one empty field, not an empty list.
    QTest::newRow("empty line") << empty << QStringList{empty};
    QTest::newRow("only tabs") << QStringLiteral("\t\t") << QStringList{empty, empty, empty};
    QTest::newRow("one line feed dropped")
        << QStringLiteral("a\tb\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // Only the last line feed is taken as the line's end; one before it remains part of the last
    // field, as a carriage return does.
    QTest::newRow("only one line feed dropped")
        << QStringLiteral("a\n\n") << QStringList{QStringLiteral("a\n")};
    QTest::newRow("carriage return kept")
        << QStringLiteral("a\tb\r") << QStringList{QStringLiteral("a"), QStringLiteral("b\r")};
    QTest::newRow("blanks kept") << QStringLiteral(" a \t b")
                                 << QStringList{QStringLiteral(" a "), QStringLiteral(" b")};
}

void TestAnswerFields::splitFields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(SplitFields(line), fields);
}

void TestAnswerFields::splitFieldViews()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const FieldViews views = SplitFieldViews(line);
    QStringList texts;
    // The views point into the line, so they are usable only as long as it lives. The upper bound
    // includes the end itself, because an empty last field, as in two bare tabs, may start just
    // past the last character.
    for (const QStringView view : views) {
        // Views into the line itself.
        QVERIFY(line.isEmpty() ||
                (view.data() >= line.constData() && view.data() <= line.constData() + line.size()));
        texts << view.toString();
    }
    QCOMPARE(texts, fields);
}

void TestAnswerFields::parseInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");
    QTest::newRow("zero") << QStringLiteral("0") << true << 0;
    QTest::newRow("plain") << QStringLiteral("183") << true << 183;
    QTest::newRow("leading zeros") << QStringLiteral("007") << true << 7;
    QTest::newRow("negative") << QStringLiteral("-12") << true << -12;
    QTest::newRow("largest") << QStringLiteral("2147483647") << true << 2147483647;
    // Written as a subtraction because 2147483648 alone does not fit an int, and the minus sign
    // would be applied only after the literal is read.
    QTest::newRow("smallest") << QStringLiteral("-2147483648") << true << qint32(-2147483647 - 1);
    // One step past either limit is refused; the value neither wraps round nor stops at the limit.
    QTest::newRow("one past largest") << QStringLiteral("2147483648") << false << 0;
    QTest::newRow("one past smallest") << QStringLiteral("-2147483649") << false << 0;
    QTest::newRow("a hundred digits") << QString(100, QLatin1Char('9')) << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("sign only") << QStringLiteral("-") << false << 0;
    // Only an optional minus sign and digits are accepted: a plus sign, blanks on either side or
    // trailing letters make the whole text invalid.
    QTest::newRow("plus sign") << QStringLiteral("+5") << false << 0;
    QTest::newRow("leading blank") << QStringLiteral(" 5") << false << 0;
    QTest::newRow("trailing blank") << QStringLiteral("5 ") << false << 0;
    QTest::newRow("trailing letters") << QStringLiteral("12abc") << false << 0;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0;
    QTest::newRow("hexadecimal") << QStringLiteral("0x1F") << false << 0;
    // Unicode classes these as decimal digits too, but only 0 to 9 count here.
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662") << false << 0;
}

void TestAnswerFields::parseInt32()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint32, value);
    const std::optional<qint32> parsed = ParseInt32(text);
    QCOMPARE(parsed.has_value(), valid);
    // A mismatch has already ended the test above, so a value is present whenever this
    // dereferences it.
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestAnswerFields::parseUInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    QTest::newRow("time") << QStringLiteral("1700000000") << true << 1700000000u;
    // Above the signed limit of 2147483647 but within 32 unsigned bits, so reading through a
    // signed type would lose it.
    QTest::newRow("largest") << QStringLiteral("4294967295") << true << 4294967295u;
    QTest::newRow("one past largest") << QStringLiteral("4294967296") << false << 0u;
    // Refused, not wrapped round to 4294967295.
    QTest::newRow("negative") << QStringLiteral("-1") << false << 0u;
    QTest::newRow("garbage") << QStringLiteral("yesterday") << false << 0u;
}

void TestAnswerFields::parseUInt32()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    const std::optional<quint32> parsed = ParseUInt32(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

// Accepts "true" and "false" in any case, or a whole number, where zero means no and anything else
// yes.
void TestAnswerFields::parseYesNo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("yes");
    QTest::newRow("true") << QStringLiteral("true") << true << true;
    QTest::newRow("TRUE") << QStringLiteral("TRUE") << true << true;
    QTest::newRow("False") << QStringLiteral("False") << true << false;
    QTest::newRow("0") << QStringLiteral("0") << true << false;
    QTest::newRow("000") << QStringLiteral("000") << true << false;
    QTest::newRow("1") << QStringLiteral("1") << true << true;
    QTest::newRow("7") << QStringLiteral("7") << true << true;
    QTest::newRow("-1") << QStringLiteral("-1") << true << true;
    // Size does not matter here: the number only has to differ from zero, so what overflows
    // ParseInt32() is still a yes.
    QTest::newRow("beyond 64 bits") << QString(40, QLatin1Char('9')) << true << true;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("yes") << QStringLiteral("yes") << false << false;
    // The whole text must match; beginning with "true" is not enough.
    QTest::newRow("truely") << QStringLiteral("truely") << false << false;
    QTest::newRow("decimal point") << QStringLiteral("1.0") << false << false;
    QTest::newRow("blank") << QStringLiteral(" 1") << false << false;
}

void TestAnswerFields::parseYesNo()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, yes);
    const std::optional<bool> parsed = ParseYesNo(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, yes);
}

QTEST_GUILESS_MAIN(TestAnswerFields)
#include "tst_answerfields.moc"
