// Reading the account's extension data: by position, stopping at the first missing
// line, with the built-in banner values for short or failed answers.

#include "protocol/resultcodes.h"
#include "signin/extdataanswer.h"

#include <QTest>

// Lets ExtData be the type of a test data column, for addColumn() and QFETCH.
Q_DECLARE_METATYPE(ExtData)

namespace {
const QString site = QStringLiteral("https://localhost:8443");
// By index: 0 the countries address, 1 the click address, 2 the hint, 3 the plus mark, and from 4
// on the account options, with the number at 5.
const QStringList full{QStringLiteral("https://h/countries.html"),
                       QStringLiteral("https://h/"),
                       QStringLiteral("Visit us"),
                       QStringLiteral("1"),
                       QStringLiteral("1"),
                       QStringLiteral("0123"),
                       QStringLiteral("1"),
                       QStringLiteral("1")};
} // namespace

class TestExtDataAnswer : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

void TestExtDataAnswer::read_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("countriesApplied");
    QTest::addColumn<QString>("countries");
    QTest::addColumn<QString>("clickUrl");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<ExtData>("ext");

    const QString ok = ResultCode::OK;
    // The one row in which the click address and the hint come from the answer.
    QTest::newRow("all eight") << ok << full << true << full[0] << full[1] << full[2] << true
                               << ExtData{true, QStringLiteral("0123"), true, true};
    // The click address and the hint are present at indexes 1 and 2, yet the built-in ones are
    // expected: four lines are too few for them to count. The countries address and the plus mark
    // are still taken.
    QTest::newRow("four lines") << ok << full.mid(0, 4) << true << full[0] << site
                                << QStringLiteral("OvikClient") << true << ExtData{};
    // Forwarding and the number are read from indexes 4 and 5, while the two options after them
    // stay false. The banner still falls back to the built-in values.
    QTest::newRow("six lines") << ok << full.mid(0, 6) << true << full[0] << site
                               << QStringLiteral("OvikClient") << true
                               << ExtData{true, QStringLiteral("0123"), false, false};
    // Success without content: no countries address is applied, although the result is E_OK.
    QTest::newRow("no lines") << ok << QStringList() << false << QString() << site
                              << QStringLiteral("OvikClient") << false << ExtData{};
    // An empty line is not a missing one: the address and the hint fall back to the built-in
    // values, but reading goes on and the options after them are taken. "yes" does not count as a
    // plus mark, since that has to be exactly "1".
    QStringList emptyBanner = full;
    emptyBanner[1].clear();
    emptyBanner[2].clear();
    emptyBanner[3] = QStringLiteral("yes");
    QTest::newRow("empty banner lines, not exactly 1")
        << ok << emptyBanner << true << full[0] << site << QStringLiteral("OvikClient") << false
        << ExtData{true, QStringLiteral("0123"), true, true};
    // With a failing result the lines are ignored, even though the full eight are there.
    QTest::newRow("failed") << QString(ResultCode::Sequence) << full << false << QString() << site
                            << QStringLiteral("OvikClient") << false << ExtData{};
}

void TestExtDataAnswer::read()
{
    QFETCH(QString, result);
    QFETCH(QStringList, lines);
    QFETCH(bool, countriesApplied);
    QFETCH(QString, countries);
    QFETCH(QString, clickUrl);
    QFETCH(QString, hint);
    QFETCH(bool, plus);
    QFETCH(ExtData, ext);

    const ExtDataAnswer answer = ExtDataAnswer::read(result, lines, ExtData{}, site);
    QCOMPARE(answer.countriesApplied, countriesApplied);
    QCOMPARE(answer.countriesUrl, countries);
    QCOMPARE(answer.defaultClickUrl, clickUrl);
    QCOMPARE(answer.defaultHint, hint);
    QCOMPARE(answer.plusAccount, plus);
    // Field by field, so a failure names the option that differs.
    QCOMPARE(answer.accountExtData.forwardReplies, ext.forwardReplies);
    QCOMPARE(answer.accountExtData.repliesNumber, ext.repliesNumber);
    QCOMPARE(answer.accountExtData.incomingAll, ext.incomingAll);
    QCOMPARE(answer.accountExtData.emailOnResponse, ext.emailOnResponse);
}

QTEST_GUILESS_MAIN(TestExtDataAnswer)
#include "tst_extdataanswer.moc"
