// The animated GIF control offscreen: what a load returns and shows, the size it takes,
// the frames its timer plays at their delays, failed loads that change nothing, and
// the click.

#include "support/gifbuilder.h"
#include "ui/widgets/gifcontrol.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstring>

using Rgb = GifBuilder::Rgb;

namespace {

const QList<Rgb> colours{{0, 0, 0}, {250, 0, 0}, {0, 250, 0}, {0, 0, 250}};
const QRgb Red = qRgb(250, 0, 0);
const QRgb Green = qRgb(0, 250, 0);
const QRgb Blue = qRgb(0, 0, 250);

// Three frames on a 6 x 4 screen with a blue background: red over everything, a green
// square at (2,1), then the red frame again cleared to blue once shown.
QByteArray threeFrames(int firstDelay = 5, int secondDelay = 0, int thirdDelay = 2)
{
    GifBuilder gif;
    gif.header("89a", 6, 4, colours, 3)
        .control(1, firstDelay)
        .pixels(0, 0, 6, 4, QByteArray(24, char(1)))
        .control(1, secondDelay)
        .pixels(2, 1, 2, 2, QByteArray(4, char(2)))
        .control(2, thirdDelay)
        .pixels(4, 0, 2, 1, QByteArray(2, char(1)))
        .trailer();
    return gif.data();
}

int load(GIFControl &control, const QByteArray &data)
{
    QBuffer stream;
    stream.setData(data);
    stream.open(QIODevice::ReadOnly);
    return control.LoadFromStream(stream);
}

// A download as it arrives: a sequential stream that says what it holds and notes
// the largest read asked of it (each read makes a buffer of the size asked).
class ArrivingStream : public QIODevice
{
public:
    explicit ArrivingStream(QByteArray data) : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_data.size() - m_at + QIODevice::bytesAvailable();
    }
    qint64 largestAsked = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        largestAsked = std::max(largestAsked, maxSize);
        const qint64 n = std::min(maxSize, qint64(m_data.size()) - m_at);
        std::memcpy(data, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

QImage grabbed(GIFControl &control)
{
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestGifControl : public QObject
{
    Q_OBJECT
private slots:
    void emptyAtFirst();
    void loadShowsFrameZeroAtItsSize();
    void timerPlaysFramesAtTheirDelays();
    void zeroDelayWaitsShortestInterval();
    void singleFrameRunsNoTimer();
    void failedLoadKeepsImage_data();
    void failedLoadKeepsImage();
    void nextLoadReplacesImage();
    void click();
    void readsWhatTheStreamHolds();
};

void TestGifControl::emptyAtFirst()
{
    GIFControl control;
    QCOMPARE(control.size(), QSize(0, 0));
    QCOMPARE(control.frameCount(), 0);
    QVERIFY(control.composedPicture().isNull());
    QVERIFY(!control.animationTimer().isActive());
}

void TestGifControl::loadShowsFrameZeroAtItsSize()
{
    QWidget parent;
    parent.resize(200, 100);
    GIFControl control(&parent);
    control.move(30, 20);
    QCOMPARE(load(control, threeFrames()), 0);
    QCOMPARE(control.size(), QSize(6, 4));
    QCOMPARE(control.pos(), QPoint(30, 20));
    QCOMPARE(control.frameCount(), 3);
    QCOMPARE(control.currentFrame(), 0);
    const QImage image = grabbed(control);
    QCOMPARE(image.size(), QSize(6, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            QCOMPARE(image.pixel(x, y), Red);
    }
    QCOMPARE(image, control.composedPicture());
    QVERIFY(control.animationTimer().isActive());
    QCOMPARE(control.animationTimer().interval(), 50);
}

void TestGifControl::timerPlaysFramesAtTheirDelays()
{
    // Each frame stays 300 ms, long enough for every one to be seen.
    GIFControl control;
    QCOMPARE(load(control, threeFrames(30, 30, 30)), 0);
    QCOMPARE(control.animationTimer().interval(), 300);
    QTRY_COMPARE_WITH_TIMEOUT(control.currentFrame(), 1, 5000);
    QImage image = grabbed(control);
    QCOMPARE(image.pixel(2, 1), Green);
    QCOMPARE(image.pixel(0, 0), Red);

    QTRY_COMPARE_WITH_TIMEOUT(control.currentFrame(), 2, 5000);
    image = grabbed(control);
    QCOMPARE(image.pixel(3, 2), Green);
    QCOMPARE(image.pixel(5, 0), Red);

    // The third frame goes back to the background, then frame 0 starts over.
    QTRY_COMPARE_WITH_TIMEOUT(control.currentFrame(), 0, 5000);
    image = grabbed(control);
    QCOMPARE(image.pixel(2, 1), Red);
    QCOMPARE(image.pixel(5, 0), Red);
    QVERIFY(control.animationTimer().isActive());
}

void TestGifControl::zeroDelayWaitsShortestInterval()
{
    GIFControl control;
    QCOMPARE(load(control, threeFrames(0, 0, 0)), 0);
    QCOMPARE(control.animationTimer().interval(), GIFAnimation::MinimumIntervalMs);
    QVERIFY(GIFAnimation::MinimumIntervalMs > 0);
    // It still plays round, drawing each frame in turn.
    QSignalSpy ticks(&control.animationTimer(), &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 4, 5000);
}

void TestGifControl::singleFrameRunsNoTimer()
{
    GIFControl control;
    GifBuilder gif;
    gif.header("89a", 2, 2, colours).control(0, 10).pixels(0, 0, 2, 2, QByteArray(4, char(3)));
    QCOMPARE(load(control, gif.trailer().data()), 0);
    QCOMPARE(control.size(), QSize(2, 2));
    QVERIFY(!control.animationTimer().isActive());
    QCOMPARE(grabbed(control).pixel(1, 1), Blue);
}

void TestGifControl::failedLoadKeepsImage_data()
{
    QTest::addColumn<QByteArray>("data");
    QByteArray signature = threeFrames();
    signature[1] = 'X';
    QByteArray version = threeFrames();
    version[4] = '8';
    QTest::newRow("bad signature") << signature;
    QTest::newRow("88a") << version;
    QTest::newRow("no trailer") << threeFrames().chopped(1);
    QTest::newRow("data ending inside a code")
        << GifBuilder()
               .header("89a", 4, 1, colours)
               .image(0, 0, 4, 1, GifBuilder::packCodes({{4, 3}, {1, 3}}), 2)
               .trailer()
               .data();
    QTest::newRow("empty") << QByteArray();
    // Larger than any banner may be: refused before it is decoded.
    QTest::newRow("above 8 MiB") << threeFrames() + QByteArray(qsizetype{8} * 1024 * 1024, '\0');
}

void TestGifControl::failedLoadKeepsImage()
{
    QFETCH(QByteArray, data);
    GIFControl control;
    QCOMPARE(load(control, threeFrames(40, 40, 40)), 0);
    const QImage before = grabbed(control);
    QCOMPARE(load(control, data), 1);
    QCOMPARE(control.size(), QSize(6, 4));
    QCOMPARE(control.frameCount(), 3);
    QCOMPARE(control.currentFrame(), 0);
    QCOMPARE(grabbed(control), before);
    QVERIFY(control.animationTimer().isActive());
    QCOMPARE(control.animationTimer().interval(), 400);
}

void TestGifControl::nextLoadReplacesImage()
{
    GIFControl control;
    QCOMPARE(load(control, threeFrames()), 0);
    GifBuilder gif;
    gif.header("87a", 3, 5, colours).pixels(0, 0, 3, 5, QByteArray(15, char(2)));
    QCOMPARE(load(control, gif.trailer().data()), 0);
    QCOMPARE(control.size(), QSize(3, 5));
    QCOMPARE(control.frameCount(), 1);
    QVERIFY(!control.animationTimer().isActive());
    QCOMPARE(grabbed(control).pixel(2, 4), Green);
}

void TestGifControl::click()
{
    GIFControl control;
    QCOMPARE(load(control, threeFrames()), 0);
    control.show();
    QSignalSpy clicked(&control, &GIFControl::clicked);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(clicked.size(), 1);
    QTest::mouseClick(&control, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(clicked.size(), 1);
}

void TestGifControl::readsWhatTheStreamHolds()
{
    // A small banner is read without a buffer the size of the largest one allowed.
    GIFControl control;
    ArrivingStream stream(threeFrames());
    QCOMPARE(control.LoadFromStream(stream), 0);
    QCOMPARE(control.frameCount(), 3);
    QVERIFY2(stream.largestAsked <= qint64(64) * 1024,
             qPrintable(QString::number(stream.largestAsked)));
}

QTEST_MAIN(TestGifControl)
#include "tst_gifcontrol.moc"
