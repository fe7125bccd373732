// The LZW decoder on hand-made code streams: code sizes, the string table, the codes
// the table cannot have, full tables, and where decoding stops or fails.

#include "banners/lzwdecoder.h"
#include "support/gifbuilder.h"

#include <QTest>

using Codes = QList<std::pair<int, int>>;

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out += char(value);
    return out;
}

// A stream of roots 0, 1, 2, 3, 0, ... with minimum code size 2 that fills the table:
// each root after the first adds [previous root, this root]. The code sizes follow the
// table as a decoder's do.
Codes fillingTable(QByteArray &expected)
{
    Codes codes{{4, 3}};
    int next = 6; // the next free code once the first root is read
    int size = 3;
    for (int i = 0; next < 4096; ++i) {
        codes.append({i % 4, size});
        expected += char(i % 4);
        if (i == 0)
            continue;
        ++next;
        if (next == (1 << size) && size < 12)
            ++size;
    }
    return codes;
}

} // namespace

class TestLzwDecoder : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void fullTableKeepsDecoding();
    void stopsAtFullBuffer();
};

void TestLzwDecoder::decodes_data()
{
    QTest::addColumn<int>("minCodeSize");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("cutShort");

    // Minimum code size 2: clear 4, end 5, first free code 6.
    QTest::newRow("roots") << 2 << GifBuilder::packCodes({{4, 3}, {1, 3}, {2, 3}, {5, 3}}) << 8
                           << bytesOf({1, 2}) << false;
    QTest::newRow("string from the table")
        << 2 << GifBuilder::packCodes({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 4}}) << 8
        << bytesOf({1, 2, 1, 2}) << false;
    QTest::newRow("code equal to the next free code")
        << 2 << GifBuilder::packCodes({{4, 3}, {1, 3}, {6, 3}, {5, 3}}) << 8 << bytesOf({1, 1, 1})
        << false;
    QTest::newRow("code above the next free code is ignored")
        << 2 << GifBuilder::packCodes({{4, 3}, {1, 3}, {7, 3}, {2, 3}, {6, 3}, {5, 4}}) << 8
        << bytesOf({1, 2, 1, 2}) << false;
    // Codes 0, 1, 2 add entries 6 and 7; at 8 the codes grow to four bits.
    QTest::newRow("codes grow with the table")
        << 2 << GifBuilder::packCodes({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {8, 4}, {5, 4}}) << 8
        << bytesOf({0, 1, 2, 3, 2, 3}) << false;
    QTest::newRow("a clear code starts over")
        << 2
        << GifBuilder::packCodes({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {4, 4}, {3, 3}, {6, 3}, {5, 3}})
        << 8 << bytesOf({0, 1, 2, 3, 3, 3}) << false;
    QTest::newRow("no clear code at the start")
        << 2 << GifBuilder::packCodes({{1, 3}, {2, 3}, {6, 3}, {5, 4}}) << 8
        << bytesOf({1, 2, 1, 2}) << false;
    QTest::newRow("first code after a clear beyond the roots is ignored")
        << 2 << GifBuilder::packCodes({{4, 3}, {6, 3}, {3, 3}, {5, 3}}) << 8 << bytesOf({3})
        << false;
    QTest::newRow("the end code stops decoding")
        << 2 << GifBuilder::packCodes({{4, 3}, {1, 3}, {5, 3}, {2, 3}, {3, 3}}) << 8 << bytesOf({1})
        << false;
    // Eight three-bit codes are exactly three bytes.
    QTest::newRow("data used up at a code boundary")
        << 2
        << GifBuilder::packCodes({{4, 3}, {1, 3}, {2, 3}, {4, 3}, {3, 3}, {0, 3}, {4, 3}, {2, 3}})
        << 8 << bytesOf({1, 2, 3, 0, 2}) << false;
    QTest::newRow("data ending inside a code")
        << 2 << GifBuilder::packCodes({{4, 3}, {1, 3}}) << 8 << bytesOf({1}) << true;
    QTest::newRow("no data") << 2 << QByteArray() << 8 << QByteArray() << false;
    // Minimum code size 8: clear 256, end 257.
    QTest::newRow("eight bits") << 8
                                << GifBuilder::packCodes(
                                       {{256, 9}, {200, 9}, {7, 9}, {258, 9}, {257, 9}})
                                << 8 << bytesOf({200, 7, 200, 7}) << false;
}

void TestLzwDecoder::decodes()
{
    QFETCH(int, minCodeSize);
    QFETCH(QByteArray, data);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    QFETCH(bool, cutShort);

    QByteArray out(count, char(0x55));
    const LZWDecoder::Result result =
        LZWDecoder::decode(reinterpret_cast<const uchar *>(data.constData()), data.size(),
                           minCodeSize, reinterpret_cast<uchar *>(out.data()), count);
    QCOMPARE(result.status == LZWDecoder::Status::CodeCutShort, cutShort);
    QCOMPARE(result.written, expected.size());
    QCOMPARE(out.left(result.written), expected);
}

void TestLzwDecoder::fullTableKeepsDecoding()
{
    QByteArray expected;
    Codes codes = fillingTable(expected);
    // Roots 0 to 4090 were read; entry 6 is [0, 1] and entry 4095 is [root 4089, root
    // 4090] = [1, 2]. With the table full the codes keep their 12 bits and decode
    // without adding entries (a deferred clear) until a clear code.
    codes.append({6, 12});
    codes.append({3, 12});
    codes.append({4095, 12});
    codes.append({4, 12}); // clear: back to three bits
    codes.append({2, 3});
    codes.append({6, 3}); // the next free code again: [2, 2]
    codes.append({5, 3});
    expected += bytesOf({0, 1, 3, 1, 2, 2, 2, 2});

    const QByteArray data = GifBuilder::packCodes(codes);
    QByteArray out(expected.size() + 4, char(0x55));
    const LZWDecoder::Result result =
        LZWDecoder::decode(reinterpret_cast<const uchar *>(data.constData()), data.size(), 2,
                           reinterpret_cast<uchar *>(out.data()), out.size());
    QCOMPARE(result.status, LZWDecoder::Status::Ok);
    QCOMPARE(result.written, expected.size());
    QCOMPARE(out.left(result.written), expected);
}

void TestLzwDecoder::stopsAtFullBuffer()
{
    // 1, 2, entry 6 = [1, 2] (after which the codes grow to four bits), entry 7 =
    // [2, 1] of which only the first fits; the root after it is never read.
    const QByteArray data =
        GifBuilder::packCodes({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {7, 4}, {3, 4}, {5, 4}});
    QByteArray out(5, char(0x55));
    const LZWDecoder::Result result =
        LZWDecoder::decode(reinterpret_cast<const uchar *>(data.constData()), data.size(), 2,
                           reinterpret_cast<uchar *>(out.data()), out.size());
    QCOMPARE(result.status, LZWDecoder::Status::Ok);
    QCOMPARE(result.written, 5);
    QCOMPARE(out, bytesOf({1, 2, 1, 2, 2}));
}

QTEST_GUILESS_MAIN(TestLzwDecoder)
#include "tst_lzwdecoder.moc"
