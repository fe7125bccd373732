// The banner rotation against a real ovik-sandbox: the "banner" requests on the wire,
// the downloads of the sandbox's banner images and what is shown, the built-in banner
// whenever there is nothing else, the hint, and the click.

#include "banners/bannerrotation.h"
#include "protocol/resultcodes.h"
#include "support/recordingbannerdisplay.h"
#include "support/wiredclient.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

// makeRotation hands these two to each rotation, and the failure tests expect them back with the
// built-in banner.
const QString defaultClick = QStringLiteral("https://ovik.example/");
const QString defaultHint = QStringLiteral("OvikClient");

// The image as it lies in the source tree, to compare with what came over HTTP: id 1 reads
// banner1.gif. An unreadable file gives an empty array.
QByteArray sandboxBanner(int id)
{
    QFile file(QStringLiteral(OVIK_SOURCE_DIR "/sandbox/banners/banner%1.gif").arg(id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of one key of a logged command body, decoded.
QByteArray parameter(const QByteArray &body, const QByteArray &key)
{
    // Base64 has no '&', so splitting there is unambiguous, but it may end in '=', so the value is
    // cut off by the key's length instead of at an equals sign. "banner_id=LTE=" with the key
    // "banner_id" drops 10 characters and decodes "LTE=" to "-1". The '=' added to the key keeps
    // "banner" from matching "banner_id".
    for (const QByteArray &pair : body.split('&')) {
        if (pair.startsWith(key + '='))
            return QByteArray::fromBase64(pair.mid(key.size() + 1));
    }
    // A missing key looks the same as an empty value.
    return {};
}

} // namespace

class TestBannerRotation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstRequestShowsServiceBanner();
    void sameIdKeepsEverything();
    void nextIdReplacesBanner();
    void failedImageShowsBuiltInBanner_data();
    void failedImageShowsBuiltInBanner();
    void failedAnswerShowsBuiltInBanner_data();
    void failedAnswerShowsBuiltInBanner();
    void emptyDefaultHint();
    void click_data();
    void click();
    void resultsInCompletionOrder();
    void downloadDroppedWithRotation();

private:
    BannerRotation &makeRotation(BannerRotation::Config config = {});
    void forceBanner(const QString &id, const QString &imageUrl,
                     const QString &clickUrl = QStringLiteral("https://ovik.example/click"),
                     const QString &hint = QStringLiteral("A hint"));
    QByteArray lastSentId();
    bool waitForDownloads(int count = 1);

    // The order of the members matters: the rotation is built on references to the client's parts
    // and to the display, and the client on the sandbox. Destruction runs in reverse, so users go
    // before what they use; cleanup() keeps the same order.
    SandboxFixture m_sandbox;
    std::unique_ptr<WiredClient> m_client;
    RecordingBannerDisplay m_display;
    std::unique_ptr<BannerRotation> m_rotation;
    // Counts the downloads handled since makeRotation, failed ones included. It is not cleared
    // within a test, so the counts given to waitForDownloads are totals.
    std::unique_ptr<QSignalSpy> m_handled;
    // Takes connections and never answers.
    QTcpServer m_silent;
};

// The sandbox and the silent server are started once and shared by the tests; what a test leaves
// behind in the sandbox is cleared in init().
void TestBannerRotation::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    // No port is given, so the system picks a free one; tests ask serverPort() for it.
    QVERIFY(m_silent.listen(QHostAddress::LocalHost));
}

void TestBannerRotation::init()
{
    // A forced answer that an earlier test did not use up would otherwise reach this one.
    QVERIFY(m_sandbox.clearForced());
    m_client = std::make_unique<WiredClient>(&m_sandbox);
    QCOMPARE(m_client->signInAsDemo(nullptr), QString(ResultCode::OK));
    // Cleared after the sign-in, so that the log holds just what the test itself sends.
    QVERIFY(m_sandbox.clearRequests());
    // Assigned in place, which drops earlier recordings. No rotation exists at this point, as
    // cleanup() has removed it.
    m_display = RecordingBannerDisplay();
}

// Qt Test calls this after a failed test too. The rotation must go before the client, whose
// session, channel and feedback it was given.
void TestBannerRotation::cleanup()
{
    m_handled.reset();
    m_rotation.reset();
    m_client.reset();
}

// The returned reference is good until m_rotation is reset, here by a second call, in a test or in
// cleanup(). The spy is attached before the caller can send a request, so no signal is missed.
BannerRotation &TestBannerRotation::makeRotation(BannerRotation::Config config)
{
    m_rotation = std::make_unique<BannerRotation>(m_client->session, *m_client->channel,
                                                  m_client->feedback, m_display, config);
    m_rotation->setDefaults(defaultClick, defaultHint);
    m_handled = std::make_unique<QSignalSpy>(m_rotation.get(), &BannerRotation::downloadHandled);
    return *m_rotation;
}

void TestBannerRotation::forceBanner(const QString &id, const QString &imageUrl,
                                     const QString &clickUrl, const QString &hint)
{
    // The position of the lines carries their meaning: id, image address, click address, hint.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("banner"), QStringLiteral("E_OK"),
                                  {id, imageUrl, clickUrl, hint}));
}

// Read from the sandbox's log, so it is the id that was on the wire. It may differ from
// bannerId(), which the answer to that same request can already have changed. Empty when no banner
// was requested.
QByteArray TestBannerRotation::lastSentId()
{
    const QList<SandboxFixture::LoggedRequest> sent = m_sandbox.requests(QStringLiteral("banner"));
    return sent.isEmpty() ? QByteArray() : parameter(sent.last().body, "banner_id");
}

bool TestBannerRotation::waitForDownloads(int count)
{
    // Every download ends within its time-out; the spy's wait is bounded too.
    for (int i = 0; i < 100 && m_handled->size() < count; ++i)
        m_handled->wait(200);
    return m_handled->size() >= count;
}

void TestBannerRotation::firstRequestShowsServiceBanner()
{
    BannerRotation &rotation = makeRotation();
    rotation.RequestBanner();
    // -1 stands for "no banner yet"; a failure brings the rotation back to it.
    QCOMPARE(lastSentId(), QByteArray("-1"));
    QCOMPARE(parameter(m_sandbox.requests(QStringLiteral("banner")).last().body, "sequence"),
             m_client->session.SessionSequence.toLatin1());
    // Id and image address are expected as soon as the request returns. The picture and the hint
    // are checked after the download.
    QCOMPARE(rotation.bannerId(), 1);
    QCOMPARE(rotation.bannerImageUrl(),
             m_sandbox.webUrl().toString() + QStringLiteral("/banners/1.gif"));
    QVERIFY(waitForDownloads());

    QCOMPARE(m_display.current(), sandboxBanner(1));
    QCOMPARE(m_display.animation().width(), 468);
    const QString click =
        m_sandbox.webUrl().toString() + QStringLiteral("/products/reply_to_ovik.html");
    QCOMPARE(rotation.bannerClickUrl(), click);
    QCOMPARE(m_display.hint(),
             QStringLiteral("Reply-to-Ovik: read the answers to your messages on your desktop\n") +
                 click);
}

void TestBannerRotation::sameIdKeepsEverything()
{
    BannerRotation &rotation = makeRotation();
    rotation.RequestBanner();
    QVERIFY(waitForDownloads());
    // Whole lists are kept, not just the last entries, so that showing the same picture or hint a
    // second time would be noticed as well.
    const QStringList hints = m_display.hints;
    const QByteArrayList shown = m_display.shown;

    // The id is the one already shown, while image, click address and hint differ. The id alone
    // must decide, so none of the new values may be taken over.
    forceBanner(QStringLiteral("1"),
                m_sandbox.webUrl().toString() + QStringLiteral("/banners/3.gif"));
    rotation.RequestBanner();
    QCOMPARE(lastSentId(), QByteArray("1"));
    QCOMPARE(rotation.downloadsRunning(), 0);
    QCOMPARE(rotation.bannerId(), 1);
    QCOMPARE(rotation.bannerImageUrl(),
             m_sandbox.webUrl().toString() + QStringLiteral("/banners/1.gif"));
    QCOMPARE(rotation.bannerClickUrl(),
             m_sandbox.webUrl().toString() + QStringLiteral("/products/reply_to_ovik.html"));
    QCOMPARE(m_display.hints, hints);
    QCOMPARE(m_display.shown, shown);
    // Still the one download from the first request.
    QCOMPARE(m_handled->size(), 1);
}

void TestBannerRotation::nextIdReplacesBanner()
{
    BannerRotation &rotation = makeRotation();
    rotation.RequestBanner();
    QVERIFY(waitForDownloads());
    rotation.RequestBanner();
    QCOMPARE(lastSentId(), QByteArray("1"));
    QCOMPARE(rotation.bannerId(), 2);
    // The total for both requests; with 1 the wait would return at once, before the second picture
    // is in.
    QVERIFY(waitForDownloads(2));
    QCOMPARE(m_display.current(), sandboxBanner(2));
    QCOMPARE(m_display.hint(),
             QStringLiteral("Broadcast Add-on: one message to hundreds of recipients\n") +
                 m_sandbox.webUrl().toString() + QStringLiteral("/products/broadcast_addon.html"));
    rotation.RequestBanner();
    QCOMPARE(lastSentId(), QByteArray("2"));
}

void TestBannerRotation::failedImageShowsBuiltInBanner_data()
{
    QTest::addColumn<QString>("imagePath"); // on the sandbox, or a whole address
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("timeoutMs");

    // 8 MiB, far above the sandbox's pictures, so that only the row with 1000 bytes meets the
    // limit. In the same way only the "silent" row has a short time-out.
    const int cap = 8 * 1024 * 1024;
    QTest::newRow("error page") << "/banners/99.gif" << cap << 10000;
    QTest::newRow("HTML instead of a GIF") << "/countries.html" << cap << 10000;
    QTest::newRow("image above the cap") << "/banners/1.gif" << 1000 << 10000;
    QTest::newRow("no answer within the time-out") << "silent" << cap << 300;
    QTest::newRow("unreachable host") << "https://127.0.0.1:1/x.gif" << cap << 10000;
    QTest::newRow("not a web address") << "file:///etc/hostname" << cap << 10000;
    QTest::newRow("empty address") << "" << cap << 10000;
}

void TestBannerRotation::failedImageShowsBuiltInBanner()
{
    QFETCH(QString, imagePath);
    QFETCH(int, maxBytes);
    QFETCH(int, timeoutMs);
    QString imageUrl = imagePath;
    // A leading slash means a path on the sandbox, whose address is known only at run time, as is
    // the port of the silent server. Anything else, the empty address included, is passed on
    // unchanged.
    if (imagePath.startsWith(QLatin1Char('/')))
        imageUrl = m_sandbox.webUrl().toString() + imagePath;
    else if (imagePath == QLatin1String("silent"))
        imageUrl = QStringLiteral("http://127.0.0.1:%1/banner.gif").arg(m_silent.serverPort());

    // The time-out comes first in the configuration, the reverse of the order of the test's
    // columns.
    BannerRotation &rotation = makeRotation({timeoutMs, maxBytes});
    forceBanner(QStringLiteral("7"), imageUrl);
    rotation.RequestBanner();
    // Addresses that cannot be fetched at all must be reported as handled too, or this wait would
    // run out.
    QVERIFY(waitForDownloads());

    QCOMPARE(rotation.bannerId(), -1);
    QCOMPARE(rotation.bannerImageUrl(), QString());
    QCOMPARE(rotation.bannerClickUrl(), defaultClick);
    QCOMPARE(m_display.current(), BannerRotation::BuiltInBanner());
    QCOMPARE(m_display.hint(), defaultHint + QLatin1Char('\n') + defaultClick);
    QCOMPARE(rotation.downloadsRunning(), 0);

    // After the failure the rotation must ask as if for the first time, not with the 7 whose
    // picture it could not show.
    rotation.RequestBanner();
    QCOMPARE(lastSentId(), QByteArray("-1"));
}

void TestBannerRotation::failedAnswerShowsBuiltInBanner_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("idLine");
    QTest::newRow("error code") << "E_SEQUENCE"
                                << "";
    QTest::newRow("id not a number") << "E_OK"
                                     << "x7";
    QTest::newRow("id with a fraction") << "E_OK"
                                        << "1.5";
    // A number parser that skips blanks, as QString::toInt() does, would read this as 2.
    QTest::newRow("id with blanks") << "E_OK"
                                    << " 2";
    // This is 2^32 + 1: cut down to 32 bits it would become 1, the id already on show, and pass
    // for an unchanged banner.
    QTest::newRow("id beyond 32 bits") << "E_OK"
                                       << "4294967297";
    QTest::newRow("empty id") << "E_OK"
                              << "";
}

void TestBannerRotation::failedAnswerShowsBuiltInBanner()
{
    QFETCH(QString, code);
    QFETCH(QString, idLine);
    BannerRotation &rotation = makeRotation();
    // A real banner is shown first, so that the return to the built-in one is a visible change.
    rotation.RequestBanner();
    QVERIFY(waitForDownloads());
    QCOMPARE(rotation.bannerId(), 1);

    // The image address is a working one, so the fallback can come only from the code or the id
    // line.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("banner"), code,
                                  {idLine,
                                   m_sandbox.webUrl().toString() + QStringLiteral("/banners/2.gif"),
                                   QStringLiteral("https://ovik.example/x"), QStringLiteral("x")}));
    rotation.RequestBanner();
    // No wait here: a bad answer must start no download, and the built-in banner must be there
    // when the request returns.
    QCOMPARE(rotation.downloadsRunning(), 0);
    QCOMPARE(rotation.bannerId(), -1);
    QCOMPARE(m_display.current(), BannerRotation::BuiltInBanner());
    QCOMPARE(rotation.bannerClickUrl(), defaultClick);
    rotation.RequestBanner();
    QCOMPARE(lastSentId(), QByteArray("-1"));
}

void TestBannerRotation::emptyDefaultHint()
{
    BannerRotation &rotation = makeRotation();
    rotation.setDefaults(defaultClick, QString());
    rotation.ShowBuiltInBanner();
    // With no hint text the address stands alone, without a line break before it.
    QCOMPARE(m_display.hint(), defaultClick);
    QCOMPARE(m_display.current(), BannerRotation::BuiltInBanner());
    QCOMPARE(BannerRotation::HintText(QStringLiteral("Title"), QStringLiteral("https://a/")),
             QStringLiteral("Title\nhttps://a/"));
}

void TestBannerRotation::click_data()
{
    QTest::addColumn<QString>("clickUrl");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://ovik.example/offer?id=5" << true;
    QTest::newRow("http") << "http://ovik.example/offer" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("a program") << "/usr/bin/xterm" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBannerRotation::click()
{
    QFETCH(QString, clickUrl);
    QFETCH(bool, opened);
    BannerRotation &rotation = makeRotation();
    forceBanner(QStringLiteral("3"),
                m_sandbox.webUrl().toString() + QStringLiteral("/banners/3.gif"), clickUrl);
    rotation.RequestBanner();
    QVERIFY(waitForDownloads());
    // The address is kept as received even when it will not be opened; the choice is made at the
    // click.
    QCOMPARE(rotation.bannerClickUrl(), clickUrl);
    m_client->feedback.calls.clear(); // the sign-in's busy texts
    rotation.ImageBannerClick();
    // Whole lists again: an address that is not http or https must cause no call on the feedback
    // at all.
    QCOMPARE(m_client->feedback.calls,
             opened ? QStringList{QStringLiteral("open:") + clickUrl} : QStringList());
}

void TestBannerRotation::resultsInCompletionOrder()
{
    // The first download hangs until its time-out; the second one, started later,
    // ends first and is shown, then the first one's failure brings the built-in banner.
    BannerRotation &rotation = makeRotation({1500, qsizetype{8} * 1024 * 1024});
    forceBanner(QStringLiteral("8"),
                QStringLiteral("http://127.0.0.1:%1/slow.gif").arg(m_silent.serverPort()));
    // The forced answer serves the first request; the second gets the sandbox's own answer, banner
    // 1.
    rotation.RequestBanner();
    rotation.RequestBanner();
    // Counted before anything else lets events run: the second picture comes from
    // the sandbox and may be in as soon as the loop turns.
    QCOMPARE(rotation.downloadsRunning(), 2);
    // The second request already carries 8: the id counts from the answer on, though its picture
    // has not arrived.
    QCOMPARE(lastSentId(), QByteArray("8"));

    QVERIFY(waitForDownloads(1));
    QCOMPARE(m_display.current(), sandboxBanner(1));
    QCOMPARE(rotation.bannerId(), 1);
    // The late failure wins over the good banner on show: whichever download ends last decides,
    // and the id goes back to -1.
    QVERIFY(waitForDownloads(2));
    QCOMPARE(m_display.current(), BannerRotation::BuiltInBanner());
    QCOMPARE(rotation.bannerId(), -1);
}

void TestBannerRotation::downloadDroppedWithRotation()
{
    // The result is not kept in a reference, since the rotation is destroyed halfway through the
    // test.
    makeRotation();
    m_rotation->RequestBanner();
    QCOMPARE(m_rotation->downloadsRunning(), 1);
    m_rotation.reset();
    // The same image fetched once more: by the time it is in, the dropped download
    // would have been too.
    QCOMPARE(m_sandbox.get(QStringLiteral("/banners/1.gif")).body, sandboxBanner(1));
    // Delivers whatever is still queued, so that a late result of the dropped download would show
    // up in the checks below.
    QCoreApplication::processEvents();
    QVERIFY(m_display.shown.isEmpty());
    QVERIFY(m_display.hints.isEmpty());
}

QTEST_GUILESS_MAIN(TestBannerRotation)
#include "tst_bannerrotation.moc"
