// The web side of the sandbox: registration, the account page behind the
// session token, the supported-countries and product pages, the installer, and
// the addresses that exdata and banner hand out.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QTest>
#include <QUrl>

using namespace sandboxtest;

// Qt Test calls init() before and cleanup() after each test function and each data row, so every
// case talks to a server started for it, through a demo session signed in for it. The tests reach
// the server in two ways: send() puts a service command with that session, while get() and
// postForm() ask for web pages. Several tests compare the two sides.
class TestSandboxWeb : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registrationCreatesAWorkingAccount();
    void registrationRefusesBadInput_data();
    void registrationRefusesBadInput();
    void accountPageNeedsTheCurrentToken_data();
    void accountPageNeedsTheCurrentToken();
    void accountPageEscapesWhatItShows();
    void countriesPage();
    void productPages();
    void installer();
    void exdataAnswer();
    void exdataSaveIsReadBack();
    void bannersRotateAndAreServed();

private:
    QString path(const QUrl &url) const;

    SandboxFixture m_sandbox;
    SandboxFixture::Session m_session;
};

void TestSandboxWeb::init()
{
    // A failure here keeps the test function from running, so the tests can rely on a started
    // server and a valid session without checking again.
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(m_session.isValid());
}

void TestSandboxWeb::cleanup()
{
    m_sandbox.stop();
}

// Cuts an absolute address from an answer down to what get() takes, the path with its query:
// scheme, host and port are dropped. The path stays percent-encoded, since it goes into a request
// again. The question mark is added back by hand because query() returns the text without it.
QString TestSandboxWeb::path(const QUrl &url) const
{
    return url.path(QUrl::FullyEncoded) +
           (url.hasQuery() ? QStringLiteral("?") + url.query() : QString());
}

void TestSandboxWeb::registrationCreatesAWorkingAccount()
{
    const SandboxFixture::HttpResult form = m_sandbox.get(QStringLiteral("/create_account.html"));
    QCOMPARE(form.status, 200);
    // The form posts to its own address, which is why the same path serves get() here and
    // postForm() below.
    QVERIFY(form.body.contains("<form method=\"post\" action=\"/create_account.html\">"));

    // The password holds a plus, a blank and an ampersand on purpose. In form encoding a blank may
    // travel as a plus and an ampersand parts two fields, so a slip in encoding or decoding would
    // store another password and the sign-in below would fail.
    const SandboxFixture::HttpResult created =
        m_sandbox.postForm(QStringLiteral("/create_account.html"),
                           {{QStringLiteral("login"), QStringLiteral("carol.k")},
                            {QStringLiteral("password"), QStringLiteral("p+ss w&rd")},
                            {QStringLiteral("password2"), QStringLiteral("p+ss w&rd")}});
    QCOMPARE(created.status, 200);
    QVERIFY(created.body.contains("Account created"));
    QVERIFY(created.body.contains("<b>carol.k</b>"));

    // The account made through the web page has to work for the service commands too, with the
    // password exactly as it was typed.
    const SandboxFixture::Session carol =
        m_sandbox.signIn(QStringLiteral("carol.k"), QStringLiteral("p+ss w&rd"));
    QCOMPARE(carol.code, QByteArray("E_OK"));
    QCOMPARE(m_sandbox.send(carol, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n20\t0\ttrue"));
    // A bare E_OK with no lines behind it: a new account starts without contacts.
    QCOMPARE(m_sandbox.send(carol, QStringLiteral("get_contacts")), QByteArray("E_OK"));
}

// Each row is one refused registration: the fields sent, the HTTP status, and a piece of the page
// that tells which check refused it. A malformed field gives 400, a login that already exists 409.
void TestSandboxWeb::registrationRefusesBadInput_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("again");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("short login") << "ab"
                                 << "secret"
                                 << "secret" << 400 << QByteArray("The login must be");
    QTest::newRow("blank in login") << "a b c"
                                    << "secret"
                                    << "secret" << 400 << QByteArray("The login must be");
    // The expected text is the login put back into the form field with its angle brackets escaped,
    // so this row checks both the refusal and the escaping.
    QTest::newRow("markup in login") << "<script>"
                                     << "secret"
                                     << "secret" << 400 << QByteArray("value=\"&lt;script&gt;\"");
    QTest::newRow("short password") << "dave"
                                    << "abc"
                                    << "abc" << 400 << QByteArray("The password must be");
    // The two differ only in the case of their first letter, so the comparison has to be exact.
    QTest::newRow("passwords differ") << "dave"
                                      << "secret"
                                      << "Secret" << 400 << QByteArray("The two passwords differ.");
    // The existing account is demo: logins that differ only in case count as the same.
    QTest::newRow("login taken") << "DEMO"
                                 << "secret"
                                 << "secret" << 409 << QByteArray("is taken");
}

void TestSandboxWeb::registrationRefusesBadInput()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, again);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    const SandboxFixture::HttpResult result = m_sandbox.postForm(
        QStringLiteral("/create_account.html"), {{QStringLiteral("login"), login},
                                                 {QStringLiteral("password"), password},
                                                 {QStringLiteral("password2"), again}});
    QCOMPARE(result.status, status);
    QVERIFY2(result.body.contains(message), result.body.constData());
    // Holds for all rows, but it is the markup row that could break it.
    QVERIFY(!result.body.contains("<script>"));
    QVERIFY(result.body.contains("class=\"error\""));
    // A refused registration must leave nothing behind, so the pair just sent opens no account. In
    // the row with the taken login it also shows that the existing account did not take over the
    // new password.
    QCOMPARE(m_sandbox.signIn(login, password).code, QByteArray("E_PASSWORD"));
}

void TestSandboxWeb::accountPageNeedsTheCurrentToken_data()
{
    QTest::addColumn<QString>("query"); // ID and SEQ stand for the session's id and token
    QTest::addColumn<int>("status");

    QTest::newRow("current token") << "action=login_confirm&id=ID&seq=SEQ" << 200;
    QTest::newRow("wrong token") << "action=login_confirm&id=ID&seq=AAAA" << 403;
    QTest::newRow("empty token") << "action=login_confirm&id=ID&seq=" << 403;
    // The token is the valid one of this session, but it is sent with another id: a token counts
    // only together with its own id.
    QTest::newRow("other id") << "action=login_confirm&id=2&seq=SEQ" << 403;
    QTest::newRow("id not a number") << "action=login_confirm&id=one&seq=SEQ" << 403;
    QTest::newRow("other action") << "action=logout&id=ID&seq=SEQ" << 403;
    QTest::newRow("nothing") << "" << 403;
}

void TestSandboxWeb::accountPageNeedsTheCurrentToken()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    // replace() minds case, so the lower-case parameter names id and seq stay as they are. ID is
    // filled in before SEQ because a token could contain the letters ID by chance and would be
    // damaged by a later replacement.
    const QString filled =
        QString(query)
            .replace(QStringLiteral("ID"), QString::fromLatin1(m_session.id))
            .replace(QStringLiteral("SEQ"), QString::fromLatin1(m_session.sequence));
    const SandboxFixture::HttpResult page = m_sandbox.get(QStringLiteral("/login.html?") + filled);
    QCOMPARE(page.status, status);
    QVERIFY(page.contentType.startsWith("text/html"));
    if (status == 200) {
        QVERIFY(page.body.contains("Account demo"));
        QVERIFY(page.body.contains("<th>SMS left to send</th><td>500</td>"));
        QVERIFY(page.body.contains("<th>Contacts</th><td>12</td>"));
    } else {
        // The refusal is an HTML page as well, and it must not show account data. The text looked
        // for is the start of the table label checked in the other branch.
        QVERIFY(page.body.contains("Sign-in refused"));
        QVERIFY(!page.body.contains("SMS left"));
    }
}

void TestSandboxWeb::accountPageEscapesWhatItShows()
{
    // Markup goes in from both directions, here in a message that is sent and below in a reply
    // that comes in, because the page shows both.
    QCOMPARE(
        m_sandbox.send(m_session, QStringLiteral("send_sms"),
                       {{"recipients", "1001"}, {"from", "demo"}, {"text", "<b>hi</b> & \"bye\""}}),
        QByteArray("E_OK"));
    QVERIFY(m_sandbox.queueReply(QStringLiteral("demo"), 1001,
                                 QStringLiteral("<img src=x onerror=alert(1)>")) > 0);
    const QString query =
        QStringLiteral("/login.html?action=login_confirm&id=%1&seq=%2")
            .arg(QString::fromLatin1(m_session.id), QString::fromLatin1(m_session.sequence));
    const SandboxFixture::HttpResult page = m_sandbox.get(query);
    QCOMPARE(page.status, 200);
    // The ampersand of the text is escaped once and the ampersands of the other entities are left
    // alone; escaping twice would give &amp;lt; instead.
    QVERIFY(page.body.contains("&lt;b&gt;hi&lt;/b&gt; &amp; &quot;bye&quot;"));
    QVERIFY(page.body.contains("&lt;img src=x onerror=alert(1)&gt;"));
    // The escaped text alone does not prove enough: the same message could stand unescaped in a
    // second place on the page.
    QVERIFY(!page.body.contains("<b>hi"));
    QVERIFY(!page.body.contains("<img"));
    QVERIFY(page.body.contains("+1 2025550143"));

    // A newer sign-in makes the old address useless.
    m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QCOMPARE(m_sandbox.get(query).status, 403);
}

// The list from the service command is the measure for the web page: each country of the answer
// needs its cell there.
void TestSandboxWeb::countriesPage()
{
    const QList<Record> countries =
        records(m_sandbox.send(m_session, QStringLiteral("get_country")));
    // Without a lower bound an empty answer would let the loop below pass with nothing checked.
    QVERIFY(countries.size() >= 50);
    const SandboxFixture::HttpResult page = m_sandbox.get(QStringLiteral("/countries.html"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("<td>United States</td><td>US</td><td>+1</td><td>183</td>"));
    // The page is UTF-8, so the o with circumflex is the two bytes C3 B4, and the apostrophe is
    // written as a numeric entity.
    QVERIFY(page.body.contains("C\xc3\xb4te d&#39;Ivoire"));
    for (const Record &country : countries)
        QVERIFY2(page.body.contains("<td>" + country.value(0) + "</td>"),
                 country.value(2).constData());
}

void TestSandboxWeb::productPages()
{
    const SandboxFixture::HttpResult reply =
        m_sandbox.get(QStringLiteral("/products/reply_to_ovik.html"));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("<h1>Reply-to-Ovik</h1>"));
    QCOMPARE(m_sandbox.get(QStringLiteral("/products/index.html")).status, 200);
    // An unknown product is an error of its own and does not fall back on the index page.
    QCOMPARE(m_sandbox.get(QStringLiteral("/products/nothing.html")).status, 404);
    const SandboxFixture::HttpResult home = m_sandbox.get(QStringLiteral("/"));
    QCOMPARE(home.status, 200);
    QVERIFY(home.body.contains("href=\"/create_account.html\""));
}

void TestSandboxWeb::installer()
{
    const SandboxFixture::HttpResult file = m_sandbox.get(QStringLiteral("/OvikSetup.exe"));
    QCOMPARE(file.status, 200);
    QCOMPARE(file.contentType, QByteArray("application/vnd.microsoft.portable-executable"));
    // MZ are the first two bytes of a Windows executable, so an HTML error page sent under this
    // content type would be noticed.
    QVERIFY(file.body.startsWith("MZ"));
}

void TestSandboxWeb::exdataAnswer()
{
    const QList<QByteArray> lines =
        SandboxFixture::answerLines(m_sandbox.send(m_session, QStringLiteral("exdata")));
    // The status line is followed by two addresses, a text that may not be empty, and five
    // settings, which mid(4) picks out below.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(0), QByteArray("E_OK"));
    const QUrl countries(QString::fromUtf8(lines.at(1)));
    QCOMPARE(countries.scheme(), QStringLiteral("https"));
    // The address must carry the port on which this sandbox listens, so it cannot be a fixed text.
    QCOMPARE(countries.port(), int(m_sandbox.port()));
    QCOMPARE(countries.path(), QStringLiteral("/countries.html"));
    QCOMPARE(m_sandbox.get(path(countries)).status, 200);
    QCOMPARE(m_sandbox.get(path(QUrl(QString::fromUtf8(lines.at(2))))).status, 200);
    QVERIFY(!lines.at(3).isEmpty());
    QCOMPARE(lines.mid(4), QList<QByteArray>({"0", "0", "", "1", "0"}));
}

void TestSandboxWeb::exdataSaveIsReadBack()
{
    // The values sent differ from what exdataAnswer() finds on the untouched account, for instance
    // incoming_all 0 where the answer had 1. A save that stored nothing would therefore show.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("exdata_save"),
                            {{"forward_replies", "1"},
                             {"replies_number", " 0123 "},
                             {"incoming_all", "0"},
                             {"email_on_response", "1"}}),
             QByteArray("E_OK"));
    // The plus flag is not among the fields of exdata_save, so it is set on the account directly.
    SandboxFixture::AccountFields plus;
    plus.plus = true;
    QVERIFY(m_sandbox.setAccount(QStringLiteral("demo"), plus));
    const QList<QByteArray> lines =
        SandboxFixture::answerLines(m_sandbox.send(m_session, QStringLiteral("exdata")));
    // The number as typed, not trimmed.
    QCOMPARE(lines.mid(4), QList<QByteArray>({"1", "1", " 0123 ", "0", "1"}));
}

void TestSandboxWeb::bannersRotateAndAreServed()
{
    // The banner id sent is the one shown last; -1 stands for none yet, and the first answer to it
    // is banner 1.
    QByteArray current = "-1";
    QList<QByteArray> seen;
    // Five rounds for four banners, so that the last one shows the step from 4 back to 1.
    for (int i = 0; i < 5; ++i) {
        const QList<QByteArray> lines = SandboxFixture::answerLines(
            m_sandbox.send(m_session, QStringLiteral("banner"), {{"banner_id", current}}));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QByteArray("E_OK"));
        QVERIFY(lines.at(1) != current);
        current = lines.at(1);
        seen << current;
        const QUrl image(QString::fromUtf8(lines.at(2)));
        QCOMPARE(image.path(), QStringLiteral("/banners/") + QString::fromLatin1(current) +
                                   QStringLiteral(".gif"));
        // The image is fetched through the address in the answer, which checks the address and the
        // picture together.
        const SandboxFixture::HttpResult gif = m_sandbox.get(path(image));
        QCOMPARE(gif.status, 200);
        QCOMPARE(gif.contentType, QByteArray("image/gif"));
        QVERIFY(gif.body.startsWith("GIF89a"));
        // The logical screen: 468 x 60, little-endian, as the built-in banner.
        QCOMPARE(uchar(gif.body.at(6)) | uchar(gif.body.at(7)) << 8, 468);
        QCOMPARE(uchar(gif.body.at(8)) | uchar(gif.body.at(9)) << 8, 60);
        QCOMPARE(m_sandbox.get(path(QUrl(QString::fromUtf8(lines.at(3))))).status, 200);
        QVERIFY(!lines.at(4).isEmpty());
    }
    QCOMPARE(seen, QList<QByteArray>({"1", "2", "3", "4", "1"}));
    QCOMPARE(m_sandbox.get(QStringLiteral("/banners/99.gif")).status, 404);
}

// Makes a main() with a QCoreApplication and no window system. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSandboxWeb)
#include "tst_sandboxweb.moc"
