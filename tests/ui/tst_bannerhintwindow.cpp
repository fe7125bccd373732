/*
 * Checks a two-row hint window in three ways: the size it asks for, how it splits a hint into
 * title and target at the newline, and the pixels it paints. Expected sizes are built from the
 * window's own fonts, so they hold for whichever font is installed. Each test calls calcHintRect
 * first, which fills both texts and gives the rectangle, then activateHint with that rectangle,
 * and reads colours from a grabbed image.
 */
#include "ui/bannerhintwindow.h"

#include <QApplication>
#include <QTest>

namespace {

const QColor kLabel(191, 209, 234);
const QColor kBody(249, 249, 250);
const QColor kSilver(192, 192, 192);

// Counts from inside the one-pixel border: (0, 0) reads image pixel (1, 1). Callers therefore stop
// two short of the image's width and height, or the read would leave the image.
QColor clientAt(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x + 1, y + 1));
}

} // namespace

class TestBannerHintWindow : public QObject
{
    Q_OBJECT

private slots:
    void titleAndTarget();
    void rowsFallBackWhenLinesAreMissing_data();
    void rowsFallBackWhenLinesAreMissing();
};

void TestBannerHintWindow::titleAndTarget()
{
    BannerHintWindow hint;
    const QString title = QStringLiteral("Cheap SMS to Norway");
    const QString target = QStringLiteral("http://example.com/offer");
    const QRect rect = hint.calcHintRect(800, title + QLatin1Char('\n') + target, {});
    QCOMPARE(hint.titleText(), title);
    QCOMPARE(hint.targetText(), target);
    const QFontMetrics bold(hint.boldFont());
    const QFontMetrics regular(hint.font());
    const int k = bold.horizontalAdvance(QStringLiteral("Target")) + 8;
    const int l = bold.height();
    // The title is measured in bold and the target in the regular font, so the longer string is
    // not necessarily the wider one.
    const int widest = std::max(bold.horizontalAdvance(title), regular.horizontalAdvance(target));
    QCOMPARE(rect, QRect(0, 0, widest + k + 8 + 10, 2 * l + 6));

    hint.activateHint(rect.translated(40, 40));
    const QImage image = hint.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int clientWidth = image.width() - 2;
    for (int y = 0; y < image.height() - 2; ++y) {
        QCOMPARE(clientAt(image, 0, y), kLabel);
        QCOMPARE(clientAt(image, k - 1, y), kLabel);
        QCOMPARE(clientAt(image, k, y), kBody);
    }
    // The silver line between the rows: row L+3, from K+4 to the client width - 4.
    for (int x = k; x < clientWidth; ++x) {
        // With k = 50 and a client width of 200, silver runs from x = 54 to 195, and body colour
        // fills the four pixels at either end.
        const bool line = x >= k + 4 && x < clientWidth - 4;
        QCOMPARE(clientAt(image, x, l + 3), line ? kSilver : kBody);
    }
}

void TestBannerHintWindow::rowsFallBackWhenLinesAreMissing_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("target");
    QTest::newRow("title only") << QStringLiteral("OvikClient") << QStringLiteral("OvikClient")
                                << QString();
    QTest::newRow("empty target") << QStringLiteral("OvikClient\n") << QStringLiteral("OvikClient")
                                  << QString();
    // A leading newline means an empty title, not a title taken from the next line.
    QTest::newRow("target only") << QStringLiteral("\nhttp://example.com") << QString()
                                 << QStringLiteral("http://example.com");
    QTest::newRow("CR LF") << QStringLiteral("Offer\r\nhttp://example.com")
                           << QStringLiteral("Offer") << QStringLiteral("http://example.com");
}

void TestBannerHintWindow::rowsFallBackWhenLinesAreMissing()
{
    QFETCH(QString, hint);
    QFETCH(QString, title);
    QFETCH(QString, target);
    BannerHintWindow window;
    const QRect rect = window.calcHintRect(800, hint, {});
    QCOMPARE(window.titleText(), title);
    QCOMPARE(window.targetText(), target);
    const int l = QFontMetrics(window.boldFont()).height();
    const bool bothRows = !title.isEmpty() && !target.isEmpty();
    // With l = 13, two rows need 32 pixels and a single row 15.
    QCOMPARE(rect.height(), bothRows ? 2 * l + 6 : l + 2);
    if (bothRows)
        return;
    // One row and no separator line.
    window.activateHint(rect);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The whole image is scanned, border included, so the frame may not be this silver either.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(QColor(image.pixel(x, y)) != kSilver);
    }
}

QTEST_MAIN(TestBannerHintWindow)
#include "tst_bannerhintwindow.moc"
