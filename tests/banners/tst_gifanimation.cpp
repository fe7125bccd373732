// The composed pictures of GIFAnimation, frame by frame, against the frames ImageMagick
// composed from the same files (tests/banners/data, made by make-fixtures.py); the
// disposal rules, the loop back to the initial picture, the frame intervals, and loads
// that fail.

#include "banners/bannerrotation.h"
#include "banners/gifanimation.h"
#include "support/gifbuilder.h"
#include "support/ppmfile.h"

#include <QFile>
#include <QTest>

using Rgb = GifBuilder::Rgb;

namespace {

// Loads GIFs, from fixture files or built in memory by GifBuilder, into a GIFAnimation and
// compares its 32-bit pixels with reference PPM files or with pixel lists written out by hand. A
// successful load leaves the animation on frame 0, and advance then composes one frame after
// another, wrapping round after the last; later frames are reached only by stepping through those
// before them. A fixture that cannot be opened comes back as an empty array, so it shows up as a
// failed status check at load.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(OVIK_TEST_DATA_DIR "/") + name + QStringLiteral(".gif"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PpmFile expectedFrame(const QString &name, int frame)
{
    return PpmFile::read(QStringLiteral(OVIK_TEST_DATA_DIR "/%1-%2.ppm").arg(name).arg(frame));
}

// The copy is what makes before-and-after comparisons possible: a list taken here keeps its values
// when advance later changes the animation's own pixels. The cast comes before the multiplication
// so that the product is computed in qsizetype rather than int.
QList<quint32> picture(const GIFAnimation &animation)
{
    return QList<quint32>(animation.pixels(),
                          animation.pixels() + qsizetype(animation.width()) * animation.height());
}

// Rows lie one after another without padding, so (5, 30) in a picture 468 wide is element 30 * 468
// + 5 = 14045. There is no range check: x and y must lie inside the picture.
quint32 pixelAt(const GIFAnimation &animation, int x, int y)
{
    return animation.pixels()[qsizetype(y) * animation.width() + x];
}

// The bytes are colour table indices, not colours: filled(6, 1) holds the six pixels of a 3 x 2
// frame that is red under the table below.
QByteArray filled(int count, int index)
{
    return QByteArray(count, char(index));
}

// Positions matter here, since the tests pass them as pixel indices and as the background index: 0
// is black, 1 red, 2 green, 3 blue. The constants below are the same colours as opaque 0xAARRGGBB
// values, 250 being 0xFA; change both together.
const QList<Rgb> colours{{0, 0, 0}, {250, 0, 0}, {0, 250, 0}, {0, 0, 250}};
constexpr quint32 Red = 0xFFFA0000u;
constexpr quint32 Green = 0xFF00FA00u;
constexpr quint32 Blue = 0xFF0000FAu;

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a slot from the one of the same
// name ending in _data. Every test creates its own animations, so none depends on what another
// left behind.
class TestGifAnimation : public QObject
{
    Q_OBJECT
private slots:
    void framesMatchReferences_data();
    void framesMatchReferences();
    void loopStartsFromInitialPicture_data();
    void loopStartsFromInitialPicture();
    void localTableLooksLikeGlobalTable();
    void disposalToBackgroundOnEveryFrame();
    void restorePreviousLeavesNoTrail();
    void framesOutsideTheScreenAreClipped();
    void indexBeyondTableIsBlack();
    void intervals();
    void failedLoadKeepsEverything_data();
    void failedLoadKeepsEverything();
    void builtInBanner();
};

// The name is the base of both the GIF and its reference pictures, and the frame count says how
// many references are read: "disposal" with 7 needs disposal-0.ppm to disposal-6.ppm.
void TestGifAnimation::framesMatchReferences_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frames");
    QTest::newRow("interlaced") << "interlaced" << 1;
    QTest::newRow("interlaced photo") << "photo-interlaced" << 1;
    QTest::newRow("GIF87a") << "gif87a" << 1;
    QTest::newRow("local colour tables") << "localtables" << 3;
    QTest::newRow("no global table") << "no-global" << 2;
    QTest::newRow("transparency") << "transparency" << 3;
    QTest::newRow("disposal 2 and 3 with partial frames") << "disposal" << 7;
    QTest::newRow("partial frame 0") << "partial-start" << 2;
    QTest::newRow("1 x 1") << "onepixel" << 1;
    QTest::newRow("two colours") << "twocolour" << 1;
    QTest::newRow("LZW table fills up") << "tablefull" << 1;
    QTest::newRow("LZW table full without a clear") << "tablefull-deferred" << 1;
    QTest::newRow("no clear code at the start") << "noclear" << 1;
}

void TestGifAnimation::framesMatchReferences()
{
    QFETCH(QString, name);
    QFETCH(int, frames);
    GIFAnimation animation;
    QCOMPARE(animation.load(fixture(name)), GIFReader::Status::Ok);
    QCOMPARE(animation.frameCount(), frames);
    // Frame 0 is already shown after load, so a file of 7 frames takes 6 advances. Checking each
    // picture on the way matters because an error in one composition can carry over into the next.
    for (int frame = 0; frame < frames; ++frame) {
        if (frame > 0)
            animation.advance();
        QCOMPARE(animation.currentFrame(), frame);
        const PpmFile expected = expectedFrame(name, frame);
        // A missing reference is reported under its own message here, before it could be mistaken
        // for a wrong picture.
        QVERIFY2(!expected.isNull(),
                 qPrintable(QStringLiteral("no reference frame %1").arg(frame)));
        const QString mismatch =
            expected.mismatch(animation.pixels(), animation.width(), animation.height());
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("frame %1: ").arg(frame) + mismatch));
    }
}

void TestGifAnimation::loopStartsFromInitialPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("background colour") << "partial-start";
    QTest::newRow("black without a global table") << "no-global";
    QTest::newRow("after disposals") << "disposal";
}

void TestGifAnimation::loopStartsFromInitialPicture()
{
    QFETCH(QString, name);
    GIFAnimation animation;
    QCOMPARE(animation.load(fixture(name)), GIFReader::Status::Ok);
    const QList<quint32> first = picture(animation);
    // One advance per frame goes exactly once round: with 7 frames, six advances reach frame 6 and
    // the seventh returns to frame 0.
    for (int i = 0; i < animation.frameCount(); ++i)
        animation.advance();
    QCOMPARE(animation.currentFrame(), 0);
    QCOMPARE(picture(animation), first);
    // Equality with the first picture alone would also hold if both were wrong in the same way, so
    // the reference decides as well.
    const PpmFile expected = expectedFrame(name, 0);
    QCOMPARE(expected.mismatch(animation.pixels(), animation.width(), animation.height()),
             QString());
}

void TestGifAnimation::localTableLooksLikeGlobalTable()
{
    GIFAnimation local;
    GIFAnimation global;
    QCOMPARE(local.load(fixture(QStringLiteral("local-only"))), GIFReader::Status::Ok);
    QCOMPARE(global.load(fixture(QStringLiteral("global-only"))), GIFReader::Status::Ok);
    // These checks make sure the two files really keep their colours in different places; without
    // them, equal pictures would prove nothing about local tables.
    QVERIFY(!local.image().globalColorTable);
    QVERIFY(local.image().images[0].localColorTable);
    QVERIFY(!global.image().images[0].localColorTable);
    QCOMPARE(picture(local), picture(global));
}

void TestGifAnimation::disposalToBackgroundOnEveryFrame()
{
    // Every frame is cleared to the background (blue) once shown: the next frame
    // always stands on a background-coloured area of its own size.
    GifBuilder gif;
    // The first two frames cover the left and right halves. The third is 2 x 1 at (2, 0), so it
    // touches columns 2 and 3, one from each half, and any red or green left uncleared around it
    // would show in the last comparison.
    gif.header("89a", 6, 2, colours, 3)
        .control(2, 1)
        .pixels(0, 0, 3, 2, filled(6, 1))
        .control(2, 1)
        .pixels(3, 0, 3, 2, filled(6, 2))
        .control(2, 1)
        .pixels(2, 0, 2, 1, filled(2, 1))
        .trailer();
    GIFAnimation animation;
    QCOMPARE(animation.load(gif.data()), GIFReader::Status::Ok);
    // The parentheses around the list are needed because QCOMPARE is a macro and would otherwise
    // split its argument at the commas inside the braces.
    QCOMPARE(picture(animation), (QList<quint32>{Red, Red, Red, Blue, Blue, Blue, //
                                                 Red, Red, Red, Blue, Blue, Blue}));
    animation.advance();
    QCOMPARE(picture(animation), (QList<quint32>{Blue, Blue, Blue, Green, Green, Green, //
                                                 Blue, Blue, Blue, Green, Green, Green}));
    animation.advance();
    QCOMPARE(picture(animation), (QList<quint32>{Blue, Blue, Red, Red, Blue, Blue, //
                                                 Blue, Blue, Blue, Blue, Blue, Blue}));
}

void TestGifAnimation::restorePreviousLeavesNoTrail()
{
    // A red background frame, then a green sprite moving right with "restore previous":
    // each position shows the sprite on red only.
    GifBuilder gif;
    // Disposal 1 leaves the red frame standing, so it is the picture each sprite's disposal 3 has
    // to bring back.
    gif.header("89a", 4, 1, colours, 0).control(1, 1).pixels(0, 0, 4, 1, filled(4, 1));
    for (int x = 0; x < 3; ++x)
        gif.control(3, 1).pixels(x, 0, 1, 1, filled(1, 2));
    gif.trailer();
    GIFAnimation animation;
    QCOMPARE(animation.load(gif.data()), GIFReader::Status::Ok);
    for (int x = 0; x < 3; ++x) {
        animation.advance();
        QList<quint32> expected(4, Red);
        // For x = 1 the expected row is red, green, red, red. A sprite that was not taken away
        // would leave column 0 green as well.
        expected[x] = Green;
        QCOMPARE(picture(animation), expected);
    }
}

void TestGifAnimation::framesOutsideTheScreenAreClipped()
{
    GifBuilder gif;
    // The first frame covers columns 2 to 5 and rows 1 to 3 of a 3 x 2 screen, so just its top
    // left pixel is visible, as the last of the six. Its disposal 3 then restores the blue, and
    // the second frame draws nothing on it. The last advance wraps round and must clip frame 0 in
    // the same way again.
    gif.header("89a", 3, 2, colours, 3)
        .control(3, 1)
        .pixels(2, 1, 4, 3, filled(12, 1)) // reaches past both edges
        .control(2, 1)
        .pixels(5, 5, 2, 2, filled(4, 2)) // entirely outside
        .trailer();
    GIFAnimation animation;
    QCOMPARE(animation.load(gif.data()), GIFReader::Status::Ok);
    QCOMPARE(picture(animation), (QList<quint32>{Blue, Blue, Blue, Blue, Blue, Red}));
    animation.advance();
    QCOMPARE(picture(animation), QList<quint32>(6, Blue));
    animation.advance();
    QCOMPARE(picture(animation), (QList<quint32>{Blue, Blue, Blue, Blue, Blue, Red}));
}

void TestGifAnimation::indexBeyondTableIsBlack()
{
    // A two-entry table and a code size that allows indices up to 3.
    GifBuilder gif;
    // Index 1 is the table's second entry, green. Indices 2 and 3 have no entry and must come out
    // as opaque black instead of failing the load.
    gif.header("89a", 3, 1, {{250, 0, 0}, {0, 250, 0}})
        .pixels(0, 0, 3, 1, QByteArray("\x01\x02\x03", 3))
        .trailer();
    GIFAnimation animation;
    QCOMPARE(animation.load(gif.data()), GIFReader::Status::Ok);
    QCOMPARE(picture(animation), (QList<quint32>{Green, 0xFF000000u, 0xFF000000u}));

    // No colour table at all: black.
    GIFAnimation tableless;
    QCOMPARE(tableless.load(
                 GifBuilder().header("87a", 2, 1).pixels(0, 0, 2, 1, "\x01\x03").trailer().data()),
             GIFReader::Status::Ok);
    QCOMPARE(picture(tableless), QList<quint32>(2, 0xFF000000u));
}

void TestGifAnimation::intervals()
{
    GifBuilder gif;
    // GIF delays count hundredths of a second: 25 becomes 250 ms and 1 becomes 10 ms. A delay of 0
    // is replaced by MinimumIntervalMs, and the last check keeps that from being shorter than the
    // smallest delay a file can ask for.
    gif.header("89a", 1, 1, colours)
        .control(0, 25)
        .pixels(0, 0, 1, 1, filled(1, 1))
        .control(0, 0)
        .pixels(0, 0, 1, 1, filled(1, 2))
        .control(0, 1)
        .pixels(0, 0, 1, 1, filled(1, 3))
        .trailer();
    GIFAnimation animation;
    QCOMPARE(animation.load(gif.data()), GIFReader::Status::Ok);
    QCOMPARE(animation.intervalMs(), 250);
    animation.advance();
    QCOMPARE(animation.intervalMs(), GIFAnimation::MinimumIntervalMs); // delay 0
    animation.advance();
    QCOMPARE(animation.intervalMs(), 10);
    QVERIFY(GIFAnimation::MinimumIntervalMs >= 10);
}

void TestGifAnimation::failedLoadKeepsEverything_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<GIFReader::Status>("status");
    QByteArray signature = fixture(QStringLiteral("twocolour"));
    signature[0] = 'J';
    QByteArray version = fixture(QStringLiteral("twocolour"));
    // Byte 4 is the middle character of the version, so the file now claims to be "88a" while its
    // signature stays intact.
    version[4] = '8';
    const QByteArray good = fixture(QStringLiteral("transparency"));
    QTest::newRow("bad signature") << signature << GIFReader::Status::BadSignature;
    QTest::newRow("88a") << version << GIFReader::Status::BadVersion;
    QTest::newRow("no trailer") << good.left(good.size() - 1) << GIFReader::Status::Truncated;
    QTest::newRow("data ending inside a code")
        << GifBuilder()
               .header("89a", 4, 1, colours)
               .image(0, 0, 4, 1, GifBuilder::packCodes({{4, 3}, {1, 3}}), 2)
               .trailer()
               .data()
        << GIFReader::Status::CodeCutShort;
}

void TestGifAnimation::failedLoadKeepsEverything()
{
    QFETCH(QByteArray, data);
    QFETCH(GIFReader::Status, status);
    GIFAnimation animation;
    QCOMPARE(animation.load(fixture(QStringLiteral("disposal"))), GIFReader::Status::Ok);
    // Stepping to frame 2 first puts the animation in a state that a reset or a partly applied
    // load would visibly change.
    animation.advance();
    animation.advance();
    const QList<quint32> before = picture(animation);
    QCOMPARE(animation.load(data), status);
    QCOMPARE(animation.width(), 40);
    QCOMPARE(animation.frameCount(), 7);
    QCOMPARE(animation.currentFrame(), 2);
    QCOMPARE(picture(animation), before);
    // Going on to frame 3 also tests what the getters do not show: composing it correctly needs
    // the old frames and the canvas to be intact.
    animation.advance();
    QCOMPARE(expectedFrame(QStringLiteral("disposal"), 3)
                 .mismatch(animation.pixels(), animation.width(), animation.height()),
             QString());
}

void TestGifAnimation::builtInBanner()
{
    GIFAnimation animation;
    QCOMPARE(animation.load(BannerRotation::BuiltInBanner()), GIFReader::Status::Ok);
    QCOMPARE(animation.width(), 468);
    QCOMPARE(animation.height(), 60);
    const std::vector<GIFImageRecord> &frames = animation.image().images;
    QCOMPARE(frames.size(), size_t(3));
    const QList<QPoint> places{{0, 0}, {16, 1}, {97, 4}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(QPoint(frames[size_t(i)].left, frames[size_t(i)].top), places.at(i));
        QCOMPARE(frames[size_t(i)].disposalMethod, 1);
        QCOMPARE(frames[size_t(i)].delay, quint16(300));
        QVERIFY(!frames[size_t(i)].transparent);
    }
    QCOMPARE(QSize(frames[0].width, frames[0].height), QSize(468, 60));
    QCOMPARE(animation.intervalMs(), 3000);

    // The frames accumulate: frame 1 changes only its own area.
    const QList<quint32> first = picture(animation);
    animation.advance();
    const QList<quint32> second = picture(animation);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 468; ++x) {
            // Frame 1 starts at (16, 1), so pixels left of column 16 or above row 1 must be
            // untouched. With everything outside its area proved equal, the inequality checked
            // after the loops can come only from inside it.
            const bool inside =
                x >= 16 && x < 16 + frames[1].width && y >= 1 && y < 1 + frames[1].height;
            if (!inside)
                QCOMPARE(second[y * 468 + x], first[y * 468 + x]);
        }
    }
    QVERIFY(second != first);
    animation.advance();
    QVERIFY(picture(animation) != second);
    // Column 5 lies left of both later frames, which start at columns 16 and 97, so this pixel
    // still has to be the one frame 0 drew.
    QCOMPARE(pixelAt(animation, 5, 30), first[30 * 468 + 5]);
    // Frame 0 covers everything, so starting again looks like frame 0 drawn over the
    // last composition.
    animation.advance();
    QCOMPARE(picture(animation), first);
}

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc file is
// included after it because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGifAnimation)
#include "tst_gifanimation.moc"
