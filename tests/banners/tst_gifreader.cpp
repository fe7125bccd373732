// The GIF reader: what it keeps of the screen, the tables, the extensions and the
// images, and every input it refuses.

#include "banners/gifreader.h"
#include "support/gifbuilder.h"

#include <QTest>

using Status = GIFReader::Status;
using Rgb = GifBuilder::Rgb;

namespace {

// Feeds GIF files assembled byte by byte with GifBuilder to GIFReader::read and checks the
// returned status and, for accepted files, the GIFImage it fills. The accepted cases look at
// screen, tables and image records as read, with no composing of frames. The refused cases and the
// size limits are tables of data rows that compare the status alone, many of them made by cutting
// or altering one small valid file.
const QList<Rgb> fourColours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};

// Lets pixel indices be written as plain numbers, each narrowed to one byte: indices({3, 1}) is
// the bytes 03 01. It also supplies raw bytes for extensions and image data.
QByteArray indices(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out += char(value);
    return out;
}

// A well-formed two-frame file the failure rows cut or spoil.
GifBuilder twoFrames()
{
    // The trailer is left off on purpose: callers append it for a complete file, and the "no
    // trailer" row uses the result as it stands.
    GifBuilder gif;
    gif.header("89a", 4, 2, fourColours)
        .control(1, 50)
        .pixels(0, 0, 4, 2, indices({0, 1, 2, 3, 3, 2, 1, 0}))
        .control(2, 7, 3)
        .pixels(1, 1, 2, 1, indices({3, 1}));
    return gif;
}

} // namespace

class TestGifReader : public QObject
{
    Q_OBJECT
private slots:
    void readsScreenAndTables();
    void controlExtensionAppliesToNextImageOnly();
    void otherExtensionsAreSkipped();
    void localTableAndInterlaceFlags();
    void shortAndLongPixelData();
    void refuses_data();
    void refuses();
    void limits_data();
    void limits();
};

void TestGifReader::readsScreenAndTables()
{
    const QByteArray data = twoFrames().trailer().data();
    GIFImage image;
    QCOMPARE(GIFReader::read(data, image), Status::Ok);
    QCOMPARE(image.version, 2);
    QCOMPARE(image.screenWidth, quint16(4));
    QCOMPARE(image.screenHeight, quint16(2));
    QVERIFY(image.globalColorTable);
    QCOMPARE(image.globalColorTable->count, 4);
    QCOMPARE(image.colorBits, quint8(8));
    QCOMPARE(image.globalColorTable->colors[0], 0xFFFF0000u);
    // Entry 3 is {10, 20, 30}, in hexadecimal 0A, 14 and 1E, behind an opaque alpha of FF.
    QCOMPARE(image.globalColorTable->colors[3], 0xFF0A141Eu);
    // Slots beyond the table's count are black.
    QCOMPARE(image.globalColorTable->colors[4], 0xFF000000u);
    QCOMPARE(image.globalColorTable->colors[255], 0xFF000000u);
    QCOMPARE(image.images.size(), size_t(2));
    QCOMPARE(image.images[0].pixels, indices({0, 1, 2, 3, 3, 2, 1, 0}));
    QCOMPARE(image.images[1].left, quint16(1));
    QCOMPARE(image.images[1].top, quint16(1));
    QCOMPARE(image.images[1].pixels, indices({3, 1}));

    const QByteArray old =
        GifBuilder().header("87a", 3, 1).pixels(0, 0, 3, 1, indices({1, 0, 1})).trailer().data();
    // Reading into the image filled above shows that a read replaces the earlier contents: the
    // version drops from 2 to 1 and the global table is gone.
    QCOMPARE(GIFReader::read(old, image), Status::Ok);
    QCOMPARE(image.version, 1);
    QVERIFY(!image.globalColorTable);
}

void TestGifReader::controlExtensionAppliesToNextImageOnly()
{
    GifBuilder gif;
    gif.header("89a", 2, 1, fourColours)
        .control(3, 99, 1)
        .control(2, 12, 3) // a later extension before the same image wins
        .pixels(0, 0, 2, 1, indices({1, 2}))
        .pixels(0, 0, 2, 1, indices({2, 1}))
        .trailer();
    GIFImage image;
    QCOMPARE(GIFReader::read(gif.data(), image), Status::Ok);
    const GIFImageRecord &first = image.images[0];
    QCOMPARE(first.disposalMethod, 2);
    QCOMPARE(first.delay, quint16(12));
    QVERIFY(first.transparent);
    QCOMPARE(first.transparentIndex, quint8(3));
    // No control extension stands between the two images, so the second must have the default
    // values and not the disposal 2, delay 12 and transparent index 3 of the first.
    const GIFImageRecord &second = image.images[1];
    QCOMPARE(second.disposalMethod, 0);
    QCOMPARE(second.delay, quint16(0));
    QVERIFY(!second.transparent);
    QCOMPARE(second.transparentIndex, quint8(0));
}

void TestGifReader::otherExtensionsAreSkipped()
{
    GifBuilder gif;
    // The 600 comment bytes are stored as sub-blocks of 255, 255 and 90, so skipping has to follow
    // the chain of lengths up to the terminator. A miscount would leave the reader in the middle
    // of the text instead of at the image.
    gif.header("89a", 2, 1, fourColours)
        .extension(0xFF, QByteArray("NETSCAPE2.0") + indices({3, 1, 0, 0}))
        .extension(0xFE, QByteArray(600, 'c')) // a comment of three sub-blocks
        .extension(0x01, QByteArray(13, '\0'))
        .pixels(0, 0, 2, 1, indices({3, 2}))
        .trailer();
    GIFImage image;
    QCOMPARE(GIFReader::read(gif.data(), image), Status::Ok);
    QCOMPARE(image.images.size(), size_t(1));
    QCOMPARE(image.images[0].pixels, indices({3, 2}));
}

void TestGifReader::localTableAndInterlaceFlags()
{
    GifBuilder gif;
    // The header is given no colours, so the two entries can come only from the image's own table.
    gif.header("89a", 2, 2)
        .image(0, 0, 2, 2, GifBuilder::literalLzw(indices({0, 1, 1, 0}), 2), 2,
               {{1, 2, 3}, {4, 5, 6}}, true)
        .trailer();
    GIFImage image;
    QCOMPARE(GIFReader::read(gif.data(), image), Status::Ok);
    const GIFImageRecord &record = image.images[0];
    QVERIFY(record.interlaced);
    QVERIFY(record.localColorTable);
    QCOMPARE(record.localColorTable->count, 2);
    QCOMPARE(record.localColorTable->colors[1], 0xFF040506u);
    // The reader keeps the rows in the order decoded.
    QCOMPARE(record.pixels, indices({0, 1, 1, 0}));
}

void TestGifReader::shortAndLongPixelData()
{
    GifBuilder gif;
    // Neither mismatch is an error. A 3 x 2 frame with two indices is filled up with index 0 to
    // six, and a 1 x 1 frame given three keeps the first; the reader must still find the next
    // block afterwards.
    gif.header("89a", 3, 2, fourColours)
        .pixels(0, 0, 3, 2, indices({3, 2}))    // four indices missing
        .pixels(0, 0, 1, 1, indices({1, 2, 3})) // two too many
        .trailer();
    GIFImage image;
    QCOMPARE(GIFReader::read(gif.data(), image), Status::Ok);
    QCOMPARE(image.images[0].pixels, indices({3, 2, 0, 0, 0, 0}));
    QCOMPARE(image.images[1].pixels, indices({1}));
}

void TestGifReader::refuses_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Status>("status");

    const QByteArray good = twoFrames().trailer().data();
    QByteArray signature = good;
    signature[2] = 'X';
    QByteArray version = good;
    version.replace(3, 3, "88a");
    // A clear code and one index in a byte whose last two bits cannot hold the next
    // three-bit code, while three pixels are still missing.
    const QByteArray cutCode = GifBuilder()
                                   .header("89a", 4, 1, fourColours)
                                   .image(0, 0, 4, 1, GifBuilder::packCodes({{4, 3}, {1, 3}}), 2)
                                   .trailer()
                                   .data();

    QTest::newRow("empty") << QByteArray() << Status::BadSignature;
    QTest::newRow("bad signature") << signature << Status::BadSignature;
    QTest::newRow("version 88a") << version << Status::BadVersion;
    // Signature and screen descriptor take 13 bytes, so 9 ends inside the descriptor. The four
    // table entries add 12 more, up to byte 25, so 20 ends inside the table.
    QTest::newRow("screen descriptor cut") << good.left(9) << Status::Truncated;
    QTest::newRow("global table cut") << good.left(20) << Status::Truncated;
    QTest::newRow("no trailer") << twoFrames().data() << Status::Truncated;
    QTest::newRow("cut inside an image") << good.left(good.size() - 6) << Status::Truncated;
    QTest::newRow("data ending inside a code") << cutCode << Status::CodeCutShort;
    // A graphic control block holds exactly four bytes. This row declares five, and the next one
    // puts 7 where the closing zero belongs.
    QTest::newRow("control extension of size 5")
        << GifBuilder().header("89a", 1, 1).control(0, 0, -1, 5).trailer().data()
        << Status::BadGraphicControl;
    QTest::newRow("control extension unterminated")
        << GifBuilder().header("89a", 1, 1).control(0, 0, -1, 4, 7).trailer().data()
        << Status::BadGraphicControl;
    // 0x2A is none of the bytes that can begin a block: 0x21 for an extension, 0x2C for an image,
    // 0x3B for the trailer.
    QTest::newRow("unknown block")
        << GifBuilder().header("89a", 1, 1).bytes({0x2A}).trailer().data() << Status::BadBlock;
    QTest::newRow("image data the terminator alone")
        << GifBuilder().header("89a", 1, 1).image(0, 0, 1, 1, QByteArray(), 2).trailer().data()
        << Status::NoImageData;
    // GIF allows minimum code sizes from 2 to 8; this row and the next lie just outside either
    // end.
    QTest::newRow("code size 9")
        << GifBuilder().header("89a", 1, 1).image(0, 0, 1, 1, indices({0, 0}), 9).trailer().data()
        << Status::BadCodeSize;
    QTest::newRow("code size 1")
        << GifBuilder().header("89a", 1, 1).image(0, 0, 1, 1, indices({0, 0}), 1).trailer().data()
        << Status::BadCodeSize;
    // The sub-block announces five bytes and the data ends after one.
    QTest::newRow("extension cut")
        << GifBuilder().header("89a", 1, 1).bytes({0x21, 0xFE, 5, 'a'}).data() << Status::Truncated;
}

void TestGifReader::refuses()
{
    QFETCH(QByteArray, data);
    QFETCH(Status, status);
    GIFImage image;
    QCOMPARE(GIFReader::read(data, image), status);
}

void TestGifReader::limits_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Status>("status");

    // One index is enough for a frame of any size because missing pixels are filled in, so the
    // rows below can claim huge frames with tiny files.
    const QByteArray pixel = GifBuilder::literalLzw(indices({1}), 2);
    QTest::newRow("screen 8192 x 8192")
        << GifBuilder().header("89a", 8192, 8192).image(0, 0, 1, 1, pixel, 2).trailer().data()
        << Status::Ok;
    QTest::newRow("screen 8193 wide")
        << GifBuilder().header("89a", 8193, 1).trailer().data() << Status::ScreenTooLarge;
    QTest::newRow("screen 8193 high")
        << GifBuilder().header("89a", 1, 8193).trailer().data() << Status::ScreenTooLarge;
    QTest::newRow("frame 8193 wide")
        << GifBuilder().header("89a", 1, 1).image(0, 0, 8193, 1, pixel, 2).trailer().data()
        << Status::FrameTooLarge;
    QTest::newRow("frame 8193 high")
        << GifBuilder().header("89a", 1, 1).image(0, 0, 1, 8193, pixel, 2).trailer().data()
        << Status::FrameTooLarge;

    // A few bytes each, but every frame claims 8192 x 8192 pixels: the third passes the
    // budget of all frames together.
    GifBuilder many;
    // Each frame is exactly at the permitted 8192 x 8192, so it is not refused as FrameTooLarge;
    // the sum over the frames is what fails. The 1 x 1 screen shows that the frames' claimed sizes
    // count, not the screen's.
    many.header("89a", 1, 1);
    for (int i = 0; i < 3; ++i)
        many.image(0, 0, 8192, 8192, pixel, 2);
    QTest::newRow("too many pixels") << many.trailer().data() << Status::TooManyPixels;

    // A comment of n bytes fills the file: header, extension, sub-blocks, trailer.
    const auto fileSize = [](qsizetype n) { return 13 + 2 + n + (n + 254) / 255 + 1 + 1; };
    const qsizetype limit = qsizetype{8} * 1024 * 1024;
    // Each 255 bytes of text cost one length byte, so the text takes about 255/256 of the file.
    // The start value is a little low, 8355740, and the loop raises it by 83 to 8355823: with
    // 32768 length bytes and 17 fixed bytes that makes 8388608. One byte more still fits the last
    // sub-block, so n + 1 gives a file exactly one byte too long.
    qsizetype n = limit * 255 / 256 - 100;
    while (fileSize(n) < limit)
        ++n;
    QTest::newRow("file of 8 MiB")
        << GifBuilder().header("89a", 1, 1).extension(0xFE, QByteArray(n, 'x')).trailer().data()
        << Status::Ok;
    QTest::newRow("file above 8 MiB")
        << GifBuilder().header("89a", 1, 1).extension(0xFE, QByteArray(n + 1, 'x')).trailer().data()
        << Status::FileTooLarge;
}

void TestGifReader::limits()
{
    QFETCH(QByteArray, data);
    QFETCH(Status, status);
    // The view compares the tag's text, where a plain == on the char pointer would compare
    // addresses. Checking the sizes first ensures that the two rows really sit on either side of
    // the limit; if the builder's layout changed, they could otherwise pass without testing it.
    if (QByteArrayView(QTest::currentDataTag()) == "file of 8 MiB")
        QCOMPARE(data.size(), qsizetype(8 * 1024 * 1024));
    if (QByteArrayView(QTest::currentDataTag()) == "file above 8 MiB")
        QCOMPARE(data.size(), qsizetype(8 * 1024 * 1024) + 1);
    GIFImage image;
    QCOMPARE(GIFReader::read(data, image), status);
}

QTEST_GUILESS_MAIN(TestGifReader)
#include "tst_gifreader.moc"
