// The gradient buttons on screens of device pixel ratio 2 and 1.5: the ratio's number of
// device rows, every frame and face row on whole device pixels in its exact colour (no
// blur from an enlarged small picture), and the caption drawn at the screen's resolution.

#include "buttonpixels.h"

#include "ui/widgets/jbutton.h"
#include "ui/widgets/jdropdownbutton.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace ButtonPixels;

namespace {

QImage renderAt(QWidget *widget, qreal ratio)
{
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

std::unique_ptr<JButton> makeButton(bool dropDown)
{
    std::unique_ptr<JButton> button;
    if (dropDown)
        button = std::make_unique<JDropDownButton>(QStringLiteral("&Presets"));
    else
        button = std::make_unique<JButton>(QStringLiteral("&Sign In"));
    button->setColors(kColors);
    button->resize(88, 22);
    return button;
}

// The logical row that device row `y` belongs to at `ratio`: the one that holds the
// row's centre, the upper one when the centre lies on their border.
int logicalRow(int y, qreal ratio)
{
    return int(std::ceil((y + 0.5) / ratio)) - 1;
}

} // namespace

class TestButtonScale : public QObject
{
    Q_OBJECT
private slots:
    void twiceTheRowsAtRatioTwo_data();
    void twiceTheRowsAtRatioTwo();
    void edgesAndRowsOnWholeDevicePixels_data();
    void edgesAndRowsOnWholeDevicePixels();
    void captionDrawnAtTheScreensResolution();
};

void TestButtonScale::twiceTheRowsAtRatioTwo_data()
{
    QTest::addColumn<bool>("dropDown");
    QTest::newRow("button") << false;
    QTest::newRow("drop-down button") << true;
}

void TestButtonScale::twiceTheRowsAtRatioTwo()
{
    QFETCH(bool, dropDown);
    const auto button = makeButton(dropDown);
    const QImage single = renderAt(button.get(), 1.0);
    const QImage twice = renderAt(button.get(), 2.0);
    QCOMPARE(single.size(), QSize(88, 22));
    QCOMPARE(twice.size(), QSize(176, 44));
    // Each logical face row is two device rows of its own exact colour.
    const int x = 4;
    for (int row = 1; row <= 20; ++row) {
        const QColor expected = faceRow(kTop, kBottom, 22, row);
        QCOMPARE(at(single, x, row), expected);
        QCOMPARE(at(twice, 2 * x, 2 * row), expected);
        QCOMPARE(at(twice, 2 * x + 1, 2 * row + 1), expected);
    }
}

void TestButtonScale::edgesAndRowsOnWholeDevicePixels_data()
{
    QTest::addColumn<bool>("dropDown");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("button, 2") << false << qreal(2.0);
    QTest::newRow("button, 1.5") << false << qreal(1.5);
    QTest::newRow("drop-down button, 2") << true << qreal(2.0);
    QTest::newRow("drop-down button, 1.5") << true << qreal(1.5);
}

void TestButtonScale::edgesAndRowsOnWholeDevicePixels()
{
    QFETCH(bool, dropDown);
    QFETCH(qreal, ratio);
    const auto button = makeButton(dropDown);
    const QImage image = renderAt(button.get(), ratio);
    const int width = image.width();
    const int height = image.height();
    const int frameWidth = int(ratio);

    // The frame: whole device pixels of the frame colour, then at once the face.
    for (int y = int(3 * ratio); y < height - int(3 * ratio); ++y) {
        const QColor face = faceRow(kTop, kBottom, 22, logicalRow(y, ratio));
        for (int x = 0; x < frameWidth; ++x)
            QCOMPARE(at(image, x, y), kFrame);
        QCOMPARE(at(image, frameWidth + (ratio == 2.0 ? 0 : 1), y), face);
        QCOMPARE(at(image, width - 1, y), kFrame);
    }
    for (int x = int(3 * ratio); x < int(5 * ratio); ++x) {
        QCOMPARE(at(image, x, 0), kFrame);
        QCOMPARE(at(image, x, height - 1), kFrame);
    }
    // Left of the caption every device pixel of the face is exactly one of the rows'
    // colours: nothing in between, as an enlarged picture would have.
    for (int y = frameWidth + 1; y < height - frameWidth - 1; ++y) {
        const QColor face = faceRow(kTop, kBottom, 22, logicalRow(y, ratio));
        for (int x = int(3 * ratio); x < int(5 * ratio); ++x)
            QCOMPARE(at(image, x, y), face);
    }
}

void TestButtonScale::captionDrawnAtTheScreensResolution()
{
    const auto button = makeButton(false);
    const QImage single = renderAt(button.get(), 1.0);
    const QImage twice = renderAt(button.get(), 2.0);
    const QImage enlarged =
        single.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);

    // In the caption's rectangle: a picture enlarged from ratio 1 is made of uniform two by
    // two blocks; the caption drawn for ratio 2 has finer detail, so it differs.
    const QRect caption(2 * 5, 2 * 4, 2 * (88 - 10), 2 * (22 - 8));
    int finerBlocks = 0;
    int differing = 0;
    for (int y = caption.top(); y < caption.bottom(); y += 2) {
        for (int x = caption.left(); x < caption.right(); x += 2) {
            const QRgb corner = twice.pixel(x, y);
            if (twice.pixel(x + 1, y) != corner || twice.pixel(x, y + 1) != corner ||
                twice.pixel(x + 1, y + 1) != corner)
                ++finerBlocks;
            for (const QPoint &p : {QPoint(x, y), QPoint(x + 1, y + 1)}) {
                if (twice.pixel(p) != enlarged.pixel(p))
                    ++differing;
            }
        }
    }
    QVERIFY2(finerBlocks > 20, qPrintable(QString::number(finerBlocks)));
    QVERIFY2(differing > 20, qPrintable(QString::number(differing)));
}

QTEST_MAIN(TestButtonScale)
#include "tst_buttonscale.moc"
