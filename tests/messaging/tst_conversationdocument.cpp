/*
 * Checks the HTML made for a conversation by what a reader would see and not by its exact markup.
 * paragraphsOf() parses the HTML as XML into paragraphs of runs, each run being text with a
 * colour, boldness and link, and the tests compare these with lists built from plain(),
 * coloured(), bold() and link(). Markup can therefore change freely as long as the look stays.
 * Time formatting is tested directly through timeText(), with the current time and zone passed in
 * so that results do not depend on the machine.
 */
#include "messaging/conversationdocument.h"

#include <QTest>
#include <QXmlStreamReader>

namespace {

// One stretch of text with the look it gets.
struct Run {
    QString text;
    QString colour; // "" when none
    bool bold = false;
    QString href; // "" when no link

    // Compares text and look together; QCOMPARE on lists of paragraphs relies on it.
    bool operator==(const Run &) const = default;
};
using Paragraph = QList<Run>;

Run plain(const QString &text)
{
    return Run{text, {}, false, {}};
}

Run coloured(const QString &text, const QString &colour)
{
    return Run{text, colour, false, {}};
}

Run bold(const QString &text)
{
    return Run{text, {}, true, {}};
}

Run link(const QString &text, const QString &href)
{
    return Run{text, {}, false, href};
}

// Adds the run to the paragraph, joined to the last one when they look the same.
void append(Paragraph &paragraph, const Run &run)
{
    // The parser may deliver one stretch of text in several pieces, and a line break arrives as a
    // run of its own. Joining equal neighbours makes the result independent of this, so the
    // expected lists can be written with one run per look.
    if (!paragraph.isEmpty() && paragraph.last().colour == run.colour &&
        paragraph.last().bold == run.bold && paragraph.last().href == run.href)
        paragraph.last().text += run.text;
    else
        paragraph << run;
}

QString colourOf(const QString &style)
{
    const qsizetype at = style.indexOf(QLatin1String("color:"));
    if (at < 0)
        return {};
    // Skips the six characters of "color:" and reads up to the next semicolon: "color:#ff0000;
    // margin:0" gives "#ff0000". Without a semicolon the rest of the style is taken.
    return style.mid(at + 6).section(QLatin1Char(';'), 0, 0).trimmed();
}

// Reads the document as the view would lay it out: paragraphs of runs. Fails the
// test when the document is not well-formed.
QList<Paragraph> paragraphsOf(const QString &html)
{
    QList<Paragraph> paragraphs;
    QXmlStreamReader xml(html);
    struct Look {
        QString colour;
        bool bold = false;
        QString href;
    };
    // A stack with the look of each open element on top of a plain one that is never popped, so
    // last() has something to return outside of any element too.
    QList<Look> looks{Look{}};
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // An element starts from the look of the one around it, so bold text inside a coloured
            // span keeps the colour.
            Look look = looks.last();
            const QStringView name = xml.name();
            if (name == QLatin1String("p"))
                paragraphs << Paragraph{};
            else if (name == QLatin1String("span"))
                look.colour = colourOf(xml.attributes().value(QLatin1String("style")).toString());
            else if (name == QLatin1String("b"))
                look.bold = true;
            else if (name == QLatin1String("a"))
                look.href = xml.attributes().value(QLatin1String("href")).toString();
            else if (name == QLatin1String("br") && !paragraphs.isEmpty())
                append(paragraphs.last(),
                       Run{QStringLiteral("\n"), look.colour, look.bold, look.href});
            // Pushed for elements without a look of their own as well, because the end of each
            // element pops exactly one entry.
            looks << look;
            break;
        }
        case QXmlStreamReader::EndElement: looks.removeLast(); break;
        case QXmlStreamReader::Characters: {
            // Text before the first paragraph is not part of the conversation, and pieces of
            // nothing but white space are taken for the layout of the markup.
            if (paragraphs.isEmpty() || xml.isWhitespace())
                break;
            const Look &look = looks.last();
            append(paragraphs.last(),
                   Run{xml.text().toString(), look.colour, look.bold, look.href});
            break;
        }
        default: break;
        }
    }
    if (xml.hasError())
        qWarning("not well-formed: %s", qPrintable(xml.errorString()));
    // An empty list makes a comparison with expected paragraphs fail even if the part before the
    // error looked right; the warning above tells why.
    return xml.hasError() ? QList<Paragraph>{} : paragraphs;
}

const QTimeZone utc = QTimeZone::utc();

// Unsigned 32 bits hold times past January 2038, which one of the rows below needs.
quint32 secs(int year, int month, int day, int h, int m, int s, const QTimeZone &zone = utc)
{
    return quint32(QDateTime(QDate(year, month, day), QTime(h, m, s), zone).toSecsSinceEpoch());
}

const QUrl webUrl(QStringLiteral("https://ovik.example"));
const QString red = QStringLiteral("#ff0000");
const QString blue = QStringLiteral("#0000ff");

} // namespace

namespace QTest {
// Lets a failed QCOMPARE print the paragraph as [text|colour|b|href] for each run. The texts go
// into one arg() call together, so a "%1" inside a message is not replaced in turn. Qt Test frees
// the returned copy, hence qstrdup().
template <> char *toString(const Paragraph &paragraph)
{
    QStringList runs;
    for (const Run &run : paragraph)
        runs << QStringLiteral("[%1|%2|%3|%4]")
                    .arg(run.text, run.colour, run.bold ? QStringLiteral("b") : QString(),
                         run.href);
    return qstrdup(runs.join(QLatin1Char(' ')).toUtf8().constData());
}
} // namespace QTest

class TestConversationDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void timeText_data();
    void timeText();

    void headersAreColouredWithoutTheirLastBlank();
    void messageTextIsAlwaysEscaped_data();
    void messageTextIsAlwaysEscaped();
    void lineBreaksStayLineBreaks();
    void onlyWebAddressesBecomeLinks();
    void serviceDisabledReplyGivesThreeParagraphs();
    void contactWithoutMessagesGivesNoParagraph();

private:
    // Id 0 marks a message the user sent, headed "Me" in blue; another id is a reply, headed with
    // the contact's name in red.
    void add(qint32 id, quint32 time, const QString &text)
    {
        m_contact->messages.append(MessageData{id, time, text});
    }
    QList<Paragraph> paragraphs() const
    {
        return paragraphsOf(ConversationDocument(webUrl, utc).html(*m_contact, m_now));
    }

    std::unique_ptr<ContactData> m_contact;
    QDateTime m_now;
};

// Also called from within a test to start over with a contact that has no messages.
void TestConversationDocument::init()
{
    m_contact = std::make_unique<ContactData>(QStringLiteral("Anna"), 0);
    m_contact->isGroup = false;
    m_contact->id = 1001;
    m_now = QDateTime(QDate(2026, 12, 13), QTime(15, 0, 0), utc);
}

// A message from the current calendar day in the given zone shows its time with seconds; others
// show month/day/year and the time without seconds.
void TestConversationDocument::timeText_data()
{
    QTest::addColumn<quint32>("time");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QString>("text");

    const QDateTime afternoon(QDate(2026, 12, 13), QTime(15, 0, 0), utc);
    QTest::newRow("today") << secs(2026, 12, 13, 14, 3, 27) << afternoon << utc
                           << QStringLiteral("14:03:27");
    QTest::newRow("today at midnight")
        << secs(2026, 12, 13, 0, 0, 0) << afternoon << utc << QStringLiteral("00:00:00");
    // Only some fifteen hours before now, yet shown with its date: the calendar day decides, not
    // the hours passed.
    QTest::newRow("yesterday just before midnight")
        << secs(2026, 12, 12, 23, 59, 59) << afternoon << utc << QStringLiteral("12/12/26 - 23:59");
    QTest::newRow("another year") << secs(2025, 1, 2, 9, 5, 0) << afternoon << utc
                                  << QStringLiteral("01/02/25 - 09:05");
    // Day and month agree with now but the year does not, so the full date has to be compared.
    QTest::newRow("same day next year")
        << secs(2025, 12, 13, 9, 15, 0) << afternoon << utc << QStringLiteral("12/13/25 - 09:15");

    // 23:30 UTC is 01:30 of the next day two hours east: today there, not here.
    const QTimeZone east(7200);
    const QDateTime nextMorning(QDate(2026, 12, 14), QTime(10, 0, 0), east);
    // Now is 14 December in this zone, and so is the message at 01:30, which makes it a message of
    // today.
    QTest::newRow("today in the zone")
        << secs(2026, 12, 13, 23, 30, 0) << nextMorning << east << QStringLiteral("01:30:00");
    // The same two moments seen in UTC: now is 08:00 on the 14th and the message belongs to the
    // 13th.
    QTest::newRow("another day in UTC") << secs(2026, 12, 13, 23, 30, 0) << nextMorning << utc
                                        << QStringLiteral("12/13/26 - 23:30");
    QTest::newRow("after 2038") << secs(2040, 3, 4, 5, 6, 7) << afternoon << utc
                                << QStringLiteral("03/04/40 - 05:06");
}

void TestConversationDocument::timeText()
{
    QFETCH(quint32, time);
    QFETCH(QDateTime, now);
    QFETCH(QTimeZone, zone);
    QFETCH(QString, text);

    QCOMPARE(ConversationDocument::timeText(time, now, zone), text);
}

void TestConversationDocument::headersAreColouredWithoutTheirLastBlank()
{
    add(0, secs(2026, 12, 13, 14, 3, 27), QStringLiteral("Hello"));
    add(5001, secs(2026, 12, 12, 9, 15, 0), QStringLiteral("Hi back"));

    // The colour ends with the colon. The blank before the message belongs to the uncoloured run,
    // which is why the expected texts begin with one.
    const QList<Paragraph> expected{
        {coloured(QStringLiteral("Me (14:03:27):"), blue), plain(QStringLiteral(" Hello"))},
        {coloured(QStringLiteral("Anna (12/12/26 - 09:15):"), red),
         plain(QStringLiteral(" Hi back"))},
    };
    QCOMPARE(paragraphs(), expected);
}

// Texts that would turn into elements or other characters if they reached the HTML as they are.
void TestConversationDocument::messageTextIsAlwaysEscaped_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("tags") << QStringLiteral("<b>bold?</b> <i>no</i>");
    QTest::newRow("entity") << QStringLiteral("&amp; &lt;");
    QTest::newRow("script") << QStringLiteral("<script>alert(1)</script>");
    QTest::newRow("quotes") << QStringLiteral("\"a\" 'b'");
    QTest::newRow("link markup") << QStringLiteral("<a href=\"javascript:alert(1)\">click</a>");
}

// The parser undoes the escaping, so a text that was escaped once comes back unchanged in one
// plain run. Left as markup it would become elements, and escaped twice it would show entities.
void TestConversationDocument::messageTextIsAlwaysEscaped()
{
    QFETCH(QString, text);

    add(0, secs(2026, 12, 13, 14, 3, 27), text);
    // Both messages are rendered after this, but the name appears only in the header of the reply,
    // where it must be escaped as well.
    m_contact->name = QStringLiteral("<i>Anna</i>");
    add(7, secs(2026, 12, 13, 14, 3, 28), text);

    const QList<Paragraph> expected{
        {coloured(QStringLiteral("Me (14:03:27):"), blue), plain(QLatin1Char(' ') + text)},
        {coloured(QStringLiteral("<i>Anna</i> (14:03:28):"), red), plain(QLatin1Char(' ') + text)},
    };
    QCOMPARE(paragraphs(), expected);
}

// CR LF and a lone LF each come back as one break within the same paragraph, and two blanks in a
// row are kept.
void TestConversationDocument::lineBreaksStayLineBreaks()
{
    add(0, secs(2026, 12, 13, 14, 3, 27), QStringLiteral("one\r\ntwo\nthree  four"));

    const QList<Paragraph> expected{
        {coloured(QStringLiteral("Me (14:03:27):"), blue),
         plain(QStringLiteral(" one\ntwo\nthree  four"))},
    };
    QCOMPARE(paragraphs(), expected);
}

void TestConversationDocument::onlyWebAddressesBecomeLinks()
{
    add(0, secs(2026, 12, 13, 14, 3, 27),
        QStringLiteral("a https://x.example/?a=1&b=<2> b javascript:alert(1) c www.y.example"));

    const QList<Paragraph> expected{{
        coloured(QStringLiteral("Me (14:03:27):"), blue),
        plain(QStringLiteral(" a ")),
        link(QStringLiteral("https://x.example/?a=1&b="),
             QStringLiteral("https://x.example/?a=1&b=")),
        plain(QStringLiteral("<2> b javascript:alert(1) c ")),
        link(QStringLiteral("www.y.example"), QStringLiteral("http://www.y.example")),
    }};
    QCOMPARE(paragraphs(), expected);
}

// This reply text is a code and not something to show. It is replaced by a request to buy, a bold
// line and a link made of the web address given to the document and a fixed path. The contact's
// name gets a plain "s", so Anna becomes "Annas".
void TestConversationDocument::serviceDisabledReplyGivesThreeParagraphs()
{
    add(5001, secs(2026, 12, 13, 14, 3, 27), QStringLiteral("E_SERVICE_DISABLED"));

    const QString page = QStringLiteral("https://ovik.example/products/reply_to_ovik.html");
    const QList<Paragraph> expected{
        {coloured(QStringLiteral("Anna (14:03:27):"), red),
         plain(QStringLiteral(" Please purchase the Reply-to-Ovik to see Annas reply."))},
        {bold(QStringLiteral("Purchase now at:"))},
        {link(page, page)},
    };
    QCOMPARE(paragraphs(), expected);

    // Only the exact text stands for it.
    init();
    // The blank at the end makes it an ordinary message. As init() dropped the earlier one, a
    // single paragraph is expected.
    add(5001, secs(2026, 12, 13, 14, 3, 27), QStringLiteral("E_SERVICE_DISABLED "));
    QCOMPARE(paragraphs().size(), 1);
}

void TestConversationDocument::contactWithoutMessagesGivesNoParagraph()
{
    const QString html = ConversationDocument(webUrl, utc).html(*m_contact, m_now);
    QVERIFY(!html.isEmpty());
    QVERIFY(paragraphsOf(html).isEmpty());
    // paragraphsOf() also returns an empty list for a document that cannot be parsed, so the raw
    // HTML is searched as well.
    QVERIFY(!html.contains(QLatin1String("<p")));
}

// The HTML is only built and parsed, never displayed, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestConversationDocument)
#include "tst_conversationdocument.moc"
