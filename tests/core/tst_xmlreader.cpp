/*
 * Checks the XML tag reader in its two forms: ParseTags, which stops at the first error, and
 * ParseTagsRecovering, which reads on behind damage and reports where the first error was. Most
 * tests feed a small document through parse() or parseRecovering(), whose Recorder turns the
 * callbacks into lines that are compared with the expected list. Tests that look at attribute
 * values directly pass their own lambda and keep a variable outside it to show that it ran.
 */
#include "core/xmlreader.h"

#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// Records every call as a line: "<tag a=1 b=2" for a start, "</tag" for an end.
struct Recorder {
    QStringList calls;
    QStringList askFor;

    void operator()(const char *tag, bool isEnd, const XMLTagParams *attributes)
    {
        QString line = QString::fromUtf8(isEnd ? "</" : "<") + QString::fromUtf8(tag);
        for (const QString &name : askFor) {
            // A null fallback tells a missing attribute from an empty one: x="" is recorded as "
            // x=", a missing x adds nothing. End calls carry no attributes, so they add nothing
            // either.
            if (const char *value = GetTagParam(attributes, name.toUtf8().constData(), nullptr))
                line += QLatin1Char(' ') + name + QLatin1Char('=') + QString::fromUtf8(value);
        }
        calls << line;
    }
};

// The attributes named in askFor are the only ones that show up in the lines. The return code is
// handed out through result when wanted; 0 means the whole document was read.
QStringList parse(const QByteArray &doc, const QStringList &askFor = {}, int *result = nullptr)
{
    Recorder recorder;
    recorder.askFor = askFor;
    const int rc =
        ParseTags(doc, [&](const char *t, bool e, const XMLTagParams *a) { recorder(t, e, a); });
    if (result)
        *result = rc;
    return recorder.calls;
}

} // namespace

class TestXmlReader : public QObject
{
    Q_OBJECT
private slots:
    void startAndEndCalls();
    void emptyElementGivesStartAndEnd();
    void textCommentsAndDeclarationGiveNoCall();
    void attributeLookupIsLowerCasedAndExact();
    void entitiesResolved();
    void intParam_data();
    void intParam();
    void notWellFormedStopsAtError();
    void emptyText();
    void declaredEncodingIgnored();
    void longAttributeNamesKeptWhole();
    void cCallbackReceivesUserData();
    void stopsAtEmbeddedZero();
    void recoveringReadsOnBehindTheDamage_data();
    void recoveringReadsOnBehindTheDamage();
    void recoveringExpandsNoEntities();
    void recoveringWorkStaysLinear();
};

void TestXmlReader::startAndEndCalls()
{
    // The empty element c gives a start and an end just like b, which is written with both tags.
    const QStringList calls = parse("<a><b x=\"1\"></b><c/></a>", {QStringLiteral("x")});
    QCOMPARE(calls,
             (QStringList{QStringLiteral("<a"), QStringLiteral("<b x=1"), QStringLiteral("</b"),
                          QStringLiteral("<c"), QStringLiteral("</c"), QStringLiteral("</a")}));
}

void TestXmlReader::emptyElementGivesStartAndEnd()
{
    const QStringList calls =
        parse("<messages>\r\n    <message id=\"3\" time=\"7\" text=\"(null)\" />\r\n</messages>",
              {QStringLiteral("id"), QStringLiteral("text")});
    QCOMPARE(calls,
             (QStringList{QStringLiteral("<messages"), QStringLiteral("<message id=3 text=(null)"),
                          QStringLiteral("</message"), QStringLiteral("</messages")}));
}

void TestXmlReader::textCommentsAndDeclarationGiveNoCall()
{
    const QStringList calls = parse("<?xml version=\"1.0\"?>\n<!-- note --><a>text<?pi x?></a>");
    QCOMPARE(calls, (QStringList{QStringLiteral("<a"), QStringLiteral("</a")}));
}

void TestXmlReader::attributeLookupIsLowerCasedAndExact()
{
    // Stays -1 when no start call comes, so the test cannot pass without the checks inside the
    // lambda having run.
    int found = -1;
    ParseTags(QByteArray("<a Name=\"upper\" key=\"lower\"/>"),
              [&](const char *, bool isEnd, const XMLTagParams *attributes) {
                  if (isEnd)
                      return;
                  // Only the name asked for is lower-cased, not the one in the document. Both
                  // requests look for "name", which does not equal the stored "Name", so that
                  // attribute cannot be reached.
                  QCOMPARE(GetTagParam(attributes, "name", "missing"), "missing");
                  QCOMPARE(GetTagParam(attributes, "Name", "missing"), "missing");
                  // "KEY" becomes "key" before the comparison and so finds the attribute.
                  QCOMPARE(GetTagParam(attributes, "KEY", "missing"), "lower");
                  QCOMPARE(GetTagParam(attributes, "key", "missing"), "lower");
                  found = 1;
              });
    QCOMPARE(found, 1);
}

void TestXmlReader::entitiesResolved()
{
    const QStringList calls =
        parse("<p v=\"8080&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\"/>", {QStringLiteral("v")});
    QCOMPARE(calls.first(), QStringLiteral("<p v=8080&<>\"'AB"));
}

// The number is read from the front after blanks and a sign, and reading stops at the first other
// character: "12abc" gives 12, "  -7x" gives -7. A value without digits gives 0; the fallback of
// -99 is for a missing attribute only. Too large a number is held at INT_MAX.
void TestXmlReader::intParam_data()
{
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << QByteArray("<a n=\"42\"/>") << 42;
    QTest::newRow("trailing letters") << QByteArray("<a n=\"12abc\"/>") << 12;
    QTest::newRow("letters only") << QByteArray("<a n=\"abc\"/>") << 0;
    QTest::newRow("empty") << QByteArray("<a n=\"\"/>") << 0;
    QTest::newRow("blank and sign") << QByteArray("<a n=\"  -7x\"/>") << -7;
    QTest::newRow("plus") << QByteArray("<a n=\"+5\"/>") << 5;
    QTest::newRow("missing") << QByteArray("<a m=\"5\"/>") << -99;
    QTest::newRow("huge clamps") << QByteArray("<a n=\"99999999999999999999\"/>") << INT_MAX;
}

void TestXmlReader::intParam()
{
    QFETCH(QByteArray, doc);
    QFETCH(int, value);
    // Neither an expected value nor the fallback, so a callback that never ran is noticed.
    int got = 12345;
    ParseTags(doc, [&](const char *, bool isEnd, const XMLTagParams *attributes) {
        if (!isEnd)
            got = GetTagIntParam(attributes, "N", -99);
    });
    QCOMPARE(got, value);
}

void TestXmlReader::notWellFormedStopsAtError()
{
    int rc = 0;
    const QStringList calls = parse("<a><b/><c></a><d/>", {}, &rc);
    // The error is "</a>" while c is still open. Calls made up to there stand, but no end is made
    // up for c or a, and d is not reached.
    QCOMPARE(calls, (QStringList{QStringLiteral("<a"), QStringLiteral("<b"), QStringLiteral("</b"),
                                 QStringLiteral("<c")}));
    QVERIFY(rc != 0);
}

void TestXmlReader::emptyText()
{
    int rc = 0;
    QVERIFY(parse(QByteArray(), {}, &rc).isEmpty());
    QVERIFY(rc != 0);
    // A null text gives an error code too, even with no callback to call.
    QVERIFY(ParseTags(nullptr, nullptr, nullptr) != 0);
}

void TestXmlReader::declaredEncodingIgnored()
{
    // "\xc3\xa9" is é in UTF-8; read as Latin-1 it would be two characters.
    const QStringList calls =
        parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xc3\xa9\"/>",
              {QStringLiteral("v")});
    QCOMPARE(calls.first(), QStringLiteral("<a v=\u00e9"));
}

void TestXmlReader::longAttributeNamesKeptWhole()
{
    const QByteArray longName(80, 'n');
    // Two names made of the same letter, 80 and 63 long. Cutting names to a fixed length or
    // comparing only their beginning would mix them up, and the request with 64 letters, which
    // fits neither, would find something.
    const QByteArray doc = "<a " + longName + "=\"1\" " + longName.left(63) + "=\"2\"/>";
    int starts = 0;
    ParseTags(doc, [&](const char *, bool isEnd, const XMLTagParams *attributes) {
        if (isEnd)
            return;
        ++starts;
        QCOMPARE(GetTagParam(attributes, longName.constData(), ""), "1");
        QCOMPARE(GetTagParam(attributes, longName.left(63).constData(), ""), "2");
        QCOMPARE(GetTagParam(attributes, longName.left(64).constData(), "none"), "none");
    });
    // The checks above ran: the tag with its long names was read.
    QCOMPARE(starts, 1);
}

namespace {
// The flag serves as an index, so isEnd must be exactly 0 or 1 and userData must point to two
// ints. Attributes are null for an end call and not null for a start, even for an element that has
// none.
void countCalls(const char *, int isEnd, const XMLTagParams *attributes, void *userData)
{
    auto *counts = static_cast<int *>(userData);
    counts[isEnd] += 1;
    QCOMPARE(attributes == nullptr, isEnd == 1);
}
} // namespace

void TestXmlReader::cCallbackReceivesUserData()
{
    int counts[2] = {0, 0};
    QCOMPARE(ParseTags("<a><b/><b/></a>", countCalls, counts), 0);
    QCOMPARE(counts[0], 3);
    QCOMPARE(counts[1], 3);
}

void TestXmlReader::stopsAtEmbeddedZero()
{
    // A zero byte is no byte XML allows: nothing behind it is read by ParseTags.
    QByteArray doc("<a/>");
    // Appended by itself because a string literal passed to QByteArray would end at the zero.
    doc.append('\0');
    doc.append("<b/>");
    QCOMPARE(parse(doc), (QStringList{QStringLiteral("<a"), QStringLiteral("</a")}));
}

namespace {

// Like parse(), but through the recovering reader, whose outcome tells whether the text was
// complete and where the first error lies.
QStringList parseRecovering(const QByteArray &doc, ParseOutcome *outcome = nullptr)
{
    Recorder recorder;
    const ParseOutcome result = ParseTagsRecovering(
        doc, [&](const char *t, bool e, const XMLTagParams *a) { recorder(t, e, a); });
    if (outcome)
        *outcome = result;
    return recorder.calls;
}

} // namespace

// Each row gives a document, the expected calls joined by blanks, and the byte offset of the first
// error. A damaged tag is dropped whole, while the tags behind it are still reported.
void TestXmlReader::recoveringReadsOnBehindTheDamage_data()
{
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("errorOffset"); // -1: read to its end
    QTest::newRow("well-formed") << QByteArray("<a><b/></a>") << "<a <b </b </a" << -1;
    // The length is passed because the text holds a zero byte. The error is at 7, behind the 3
    // bytes of "<a>" and the 4 of "<b/>".
    QTest::newRow("zero byte between elements")
        << QByteArray("<a><b/>\0<c/></a>", 17) << "<a <b </b <c </c </a" << 7;
    // The zero lies at 3 + 6 = 9, inside the value. As b is never finished, it gets neither a
    // start nor an end call.
    QTest::newRow("zero byte in an attribute")
        << QByteArray("<a><b x=\"\0\"/><c/></a>", 22) << "<a <c </c </a" << 9;
    QTest::newRow("0xFF in an attribute")
        << QByteArray("<a><b x=\"\xff\"/><c/></a>") << "<a <c </c </a" << 9;
    // The stray "<" is at 7, but the error is at 8, where a name should begin.
    QTest::newRow("stray <") << QByteArray("<a><b/>< <c/></a>") << "<a <b </b <c </c </a" << 8;
    // End tags are reported as they stand, without being matched to the open elements: "</a" comes
    // while b is open, and "</b" ends the list. Callers cannot count on balanced calls here.
    QTest::newRow("mismatched end tag")
        << QByteArray("<a><b></a><c/></b>") << "<a <b </a <c </c </b" << 8;
    QTest::newRow("junk after the root")
        << QByteArray("<a/><b/><c/>") << "<a </a <b </b <c </c" << 4;
    // The error is at the start of the comment, and the elements after its opening are read as
    // ordinary ones.
    QTest::newRow("unclosed comment")
        << QByteArray("<a><!-- <b/><c/></a>") << "<a <b </b <c </c </a" << 3;
    // Unlike the unclosed comment, this error is placed at the end of the text, 25 bytes in.
    QTest::newRow("unclosed CDATA section")
        << QByteArray("<a><![CDATA[ <b/><c/></a>") << "<a <b </b <c </c </a" << 25;
    // The offset is 7, where the unfinished tag starts, not the end of the text; nothing is
    // reported for c.
    QTest::newRow("cut short") << QByteArray("<a><b/><c x=\"") << "<a <b </b" << 7;
    QTest::newRow("not XML at all") << QByteArray("hello") << "" << 0;
}

void TestXmlReader::recoveringReadsOnBehindTheDamage()
{
    QFETCH(QByteArray, doc);
    QFETCH(QString, calls);
    QFETCH(int, errorOffset);
    ParseOutcome outcome;
    QCOMPARE(parseRecovering(doc, &outcome).join(QLatin1Char(' ')), calls);
    QCOMPARE(outcome.complete(), errorOffset < 0);
    if (errorOffset >= 0)
        QCOMPARE(outcome.errorOffset, qsizetype(errorOffset));
}

void TestXmlReader::recoveringExpandsNoEntities()
{
    // A billion laughs: refused by the parser, and the elements behind it still read.
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY l0 \"lol\">\n";
    // Each entity holds ten references to the one before, so l9 would grow to 10^9 copies of
    // "lol", about three billion characters.
    for (int i = 1; i < 10; ++i)
        doc += "<!ENTITY l" + QByteArray::number(i) + " \"" +
               QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    doc += "]>\n<a><b x=\"&l9;\"/><c x=\"1\"/></a>";
    Recorder recorder;
    recorder.askFor = {QStringLiteral("x")};
    // Length of the longest x handed to the callback. The limit below allows b to be dropped or
    // given a short value, but not the expanded one.
    qsizetype longest = 0;
    const ParseOutcome outcome =
        ParseTagsRecovering(doc, [&](const char *t, bool e, const XMLTagParams *a) {
            if (const char *x = GetTagParam(a, "x", nullptr))
                longest = std::max<qsizetype>(longest, qsizetype(std::strlen(x)));
            recorder(t, e, a);
        });
    QVERIFY(!outcome.complete());
    QVERIFY(recorder.calls.contains(QStringLiteral("<c x=1")));
    QVERIFY(longest < 1000);
}

void TestXmlReader::recoveringWorkStaysLinear()
{
    // Comments that never close make every new start read to the end; the reading
    // gives up rather than going over the text again and again.
    const QByteArray doc = QByteArray("<!--").repeated(200000);
    ParseOutcome outcome;
    QVERIFY(parseRecovering(doc, &outcome).isEmpty());
    // Giving up counts as incomplete, so a caller can tell it from a text without any tags.
    QVERIFY(!outcome.complete());
}

QTEST_GUILESS_MAIN(TestXmlReader)
#include "tst_xmlreader.moc"
