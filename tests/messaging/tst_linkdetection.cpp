/*
 * Table-driven checks of FindLinks, which picks web addresses out of plain text, and of
 * isOpenableLink, which tells whether an address may be opened. Each data function fills rows that
 * the test of the same name fetches one at a time. The two functions are held together here: the
 * address of each link that FindLinks returns must also pass isOpenableLink, so their ideas of a
 * web address can't drift apart in these rows.
 */
#include "messaging/linkdetection.h"

#include <QTest>

class TestLinkDetection : public QObject
{
    Q_OBJECT
private slots:
    void findLinks_data();
    void findLinks();
    void openable_data();
    void openable();
};

void TestLinkDetection::findLinks_data()
{
    QTest::addColumn<QString>("text");
    // Each link as "shown text|url".
    QTest::addColumn<QStringList>("links");

    QTest::newRow("none") << QStringLiteral("see you at 5") << QStringList();
    QTest::newRow("http in a sentence")
        << QStringLiteral("look at http://example.com/a?b=1 now")
        << QStringList{QStringLiteral("http://example.com/a?b=1|http://example.com/a?b=1")};
    // The shown half keeps the capitals as typed. In the address the scheme and host come out in
    // lower case, but the path keeps its X, because case can matter there.
    QTest::newRow("https, capitals")
        << QStringLiteral("HTTPS://Example.com/X")
        << QStringList{QStringLiteral("HTTPS://Example.com/X|https://example.com/X")};
    QTest::newRow("www gets http")
        << QStringLiteral("go to www.example.org.")
        << QStringList{QStringLiteral("www.example.org|http://www.example.org")};
    // The ")" goes because its "(" stands before the link; in the next row "(" is inside, so only
    // the full stop goes.
    QTest::newRow("trailing punctuation stays out")
        << QStringLiteral("(see http://example.com/page), ok?")
        << QStringList{QStringLiteral("http://example.com/page|http://example.com/page")};
    QTest::newRow("brackets opened inside stay")
        << QStringLiteral("http://en.wikipedia.org/wiki/Foo_(bar).")
        << QStringList{QStringLiteral(
               "http://en.wikipedia.org/wiki/Foo_(bar)|http://en.wikipedia.org/wiki/Foo_(bar)")};
    QTest::newRow("two links") << QStringLiteral("http://a.example\nhttps://b.example")
                               << QStringList{
                                      QStringLiteral("http://a.example|http://a.example"),
                                      QStringLiteral("https://b.example|https://b.example")};
    QTest::newRow("ends at a quote or angle bracket")
        << QStringLiteral("<a href=\"http://x.example/\">")
        << QStringList{QStringLiteral("http://x.example/|http://x.example/")};
    QTest::newRow("javascript is no link")
        << QStringLiteral("javascript:alert(1)") << QStringList();
    QTest::newRow("file is no link") << QStringLiteral("file:///etc/passwd") << QStringList();
    QTest::newRow("ftp and mailto are no links")
        << QStringLiteral("ftp://x.example mailto:a@b.example") << QStringList();
    QTest::newRow("glued to a word") << QStringLiteral("xhttp://x.example") << QStringList();
    QTest::newRow("www inside a name") << QStringLiteral("mail.www.example") << QStringList();
    QTest::newRow("prefix alone") << QStringLiteral("http:// and www.") << QStringList();
    QTest::newRow("no host") << QStringLiteral("http:///path") << QStringList();
    // Only the quoted address becomes a link; the script text around it stays plain.
    QTest::newRow("javascript hiding an address")
        << QStringLiteral("javascript:go('http://x.example')")
        << QStringList{QStringLiteral("http://x.example|http://x.example")};
}

void TestLinkDetection::findLinks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);

    QStringList found;
    for (const TextLink &link : FindLinks(text)) {
        // Start and length count in the original text, so mid() gives exactly what the user sees.
        // The encoded address is plain ASCII, so Latin-1 loses nothing.
        found << text.mid(link.start, link.length) + QLatin1Char('|') +
                     QString::fromLatin1(link.url.toEncoded());
        QVERIFY(isOpenableLink(link.url));
    }
    // Comparing whole lists also catches missing, extra or reordered links.
    QCOMPARE(found, links);
}

void TestLinkDetection::openable_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("openable");

    QTest::newRow("http") << QUrl(QStringLiteral("http://example.com")) << true;
    QTest::newRow("https") << QUrl(QStringLiteral("https://example.com/x?y#z")) << true;
    QTest::newRow("HTTPS") << QUrl(QStringLiteral("HTTPS://example.com")) << true;
    QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    QTest::newRow("data") << QUrl(QStringLiteral("data:text/html,<b>x</b>")) << false;
    QTest::newRow("relative") << QUrl(QStringLiteral("/products/x.html")) << false;
    // This parses as scheme "http" with path "/x": the right scheme isn't enough without a host.
    QTest::newRow("no host") << QUrl(QStringLiteral("http:/x")) << false;
    QTest::newRow("empty") << QUrl() << false;
}

void TestLinkDetection::openable()
{
    QFETCH(QUrl, url);
    QFETCH(bool, openable);

    QCOMPARE(isOpenableLink(url), openable);
}

QTEST_GUILESS_MAIN(TestLinkDetection)
#include "tst_linkdetection.moc"
