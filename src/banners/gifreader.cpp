/*
 * Parses a GIF in one forward pass over a bounded cursor: the header and global colour table
 * first, then blocks chosen by their introducer byte until the trailer. Values from a graphic
 * control extension wait in a local of the block loop until the next image takes them, after which
 * they are reset. Each image's sub-blocks are measured, checked against the limits, joined into
 * one buffer and decompressed into that image's index array. The first error ends the pass, and
 * images finished before it remain in the result.
 */
#include "gifreader.h"

#include "banners/lzwdecoder.h"

#include <cstring>

namespace {

constexpr uchar ExtensionIntroducer = 0x21;
constexpr uchar ImageSeparator = 0x2C;
constexpr uchar Trailer = 0x3B;
constexpr uchar GraphicControlLabel = 0xF9;

using Status = GIFReader::Status;

// A cursor over the data: every read says whether the bytes were there.
class Input
{
public:
    explicit Input(QByteArrayView data)
        : m_at(reinterpret_cast<const uchar *>(data.data())), m_end(m_at + data.size())
    {
    }

    qsizetype left() const { return m_end - m_at; }

    bool byte(uchar &value)
    {
        if (m_at >= m_end)
            return false;
        value = *m_at++;
        return true;
    }

    bool word(quint16 &value)
    {
        if (left() < 2)
            return false;
        value = quint16(m_at[0] | (m_at[1] << 8));
        m_at += 2;
        return true;
    }

    // The next n bytes, or null when fewer are left.
    const uchar *take(qsizetype n)
    {
        if (left() < n)
            return nullptr;
        const uchar *start = m_at;
        m_at += n;
        return start;
    }

    // Walks a chain of data sub-blocks up to and past its terminator, giving the
    // total of their sizes; false when the data ends first.
    bool skipSubBlocks(qsizetype *total = nullptr)
    {
        // The bytes 3, a, b, c, 2, d, e, 0 give a total of 5 and leave the cursor just after the
        // 0. The size bytes themselves are not counted.
        qsizetype sum = 0;
        for (;;) {
            uchar size = 0;
            if (!byte(size))
                return false;
            if (size == 0)
                break;
            if (!take(size))
                return false;
            sum += size;
        }
        if (total)
            *total = sum;
        return true;
    }

    const uchar *position() const { return m_at; }

private:
    const uchar *m_at;
    const uchar *m_end;
};

bool readColorTable(Input &in, uchar packed, bool sorted, std::optional<GIFColorTable> &table)
{
    GIFColorTable read;
    // The three low bits give 2 to 256 entries, so the count cannot exceed the colour array. A
    // value of 1 means 4 entries, taking 12 bytes.
    read.count = 1 << ((packed & 7) + 1);
    read.sorted = sorted;
    const uchar *rgb = in.take(qsizetype(read.count) * 3);
    if (!rgb)
        return false;
    // The bytes 0x12, 0x34, 0x56 become 0xFF123456.
    for (int i = 0; i < read.count; ++i, rgb += 3)
        read.colors[i] = 0xFF000000u | (quint32(rgb[0]) << 16) | (quint32(rgb[1]) << 8) | rgb[2];
    // Assigned only once all entries were there, so a failed read leaves the caller's table unset.
    table = read;
    return true;
}

// The values a graphic control extension sets for the next image.
struct ControlValues {
    int disposalMethod = 0;
    bool userInput = false;
    bool transparent = false;
    quint16 delay = 0;
    quint8 transparentIndex = 0;
};

Status readGraphicControl(Input &in, ControlValues &values)
{
    uchar blockSize = 0;
    if (!in.byte(blockSize))
        return Status::Truncated;
    if (blockSize != 4)
        return Status::BadGraphicControl;
    // Four bytes of values and the terminator are taken together, so the block is checked as a
    // whole before any value changes.
    const uchar *block = in.take(5);
    if (!block)
        return Status::Truncated;
    if (block[4] != 0)
        return Status::BadGraphicControl;
    // A first byte of 0x09 gives disposal 2, no user input and transparency on.
    values.disposalMethod = (block[0] >> 2) & 7;
    values.userInput = (block[0] >> 1) & 1;
    values.transparent = block[0] & 1;
    values.delay = quint16(block[1] | (block[2] << 8));
    values.transparentIndex = block[3];
    return Status::Ok;
}

// Holds what one pass over the data shares between its steps: the cursor, the image being filled,
// the running pixel total and the buffer for joined data. It keeps references to the image and the
// limits, so both must outlive it.
class Reader
{
public:
    Reader(QByteArrayView data, GIFImage &image, const GIFLimits &limits)
        : m_in(data), m_image(image), m_limits(limits)
    {
    }

    Status run()
    {
        if (Status status = readHeader(); status != Status::Ok)
            return status;
        // Lives across loop turns so that an extension reaches the image after it, even with a
        // comment block between them. Of two control extensions in a row, the later one replaces
        // all the values.
        ControlValues control;
        for (;;) {
            uchar introducer = 0;
            if (!m_in.byte(introducer))
                return Status::Truncated;
            switch (introducer) {
            // Bytes after the trailer are not looked at. A file without images also ends here with
            // Ok, so callers must cope with an empty image list.
            case Trailer: return Status::Ok;
            case ExtensionIntroducer: {
                uchar label = 0;
                if (!m_in.byte(label))
                    return Status::Truncated;
                if (label == GraphicControlLabel) {
                    if (Status status = readGraphicControl(m_in, control); status != Status::Ok)
                        return status;
                } else if (!m_in.skipSubBlocks()) {
                    // Application, comment and plain text extensions: the looping
                    // extension among them is not honoured, every animation repeats.
                    return Status::Truncated;
                }
                break;
            }
            case ImageSeparator: {
                if (Status status = readImage(control); status != Status::Ok)
                    return status;
                // Without this reset, an image that has no control extension would inherit the
                // previous image's delay, disposal and transparency.
                control = ControlValues();
                break;
            }
            default: return Status::BadBlock;
            }
        }
    }

private:
    Status readHeader()
    {
        const uchar *signature = m_in.take(6);
        // Fewer than six bytes count as a bad signature, not as truncated data.
        if (!signature || std::memcmp(signature, "GIF", 3) != 0)
            return Status::BadSignature;
        if (std::memcmp(signature + 3, "87a", 3) == 0)
            m_image.version = 1;
        else if (std::memcmp(signature + 3, "89a", 3) == 0)
            m_image.version = 2;
        else
            return Status::BadVersion;

        const uchar *screen = m_in.take(7);
        if (!screen)
            return Status::Truncated;
        // Low byte first: 0x2C, 0x01 is 300. A size of 0 passes the check below.
        m_image.screenWidth = quint16(screen[0] | (screen[1] << 8));
        m_image.screenHeight = quint16(screen[2] | (screen[3] << 8));
        if (m_image.screenWidth > m_limits.maxDimension ||
            m_image.screenHeight > m_limits.maxDimension)
            return Status::ScreenTooLarge;
        const uchar packed = screen[4];
        m_image.colorBits = quint8(((packed >> 4) & 7) + 1);
        m_image.backgroundIndex = screen[5];
        m_image.aspectRatio = screen[6];
        // The sort flag is handed over separately because it sits at 0x08 here but at 0x20 in an
        // image descriptor.
        if ((packed & 0x80) &&
            !readColorTable(m_in, packed, packed & 0x08, m_image.globalColorTable))
            return Status::Truncated;
        return Status::Ok;
    }

    Status readImage(const ControlValues &control)
    {
        GIFImageRecord record;
        const uchar *descriptor = m_in.take(9);
        if (!descriptor)
            return Status::Truncated;
        record.left = quint16(descriptor[0] | (descriptor[1] << 8));
        record.top = quint16(descriptor[2] | (descriptor[3] << 8));
        record.width = quint16(descriptor[4] | (descriptor[5] << 8));
        record.height = quint16(descriptor[6] | (descriptor[7] << 8));
        const uchar packed = descriptor[8];
        record.interlaced = packed & 0x40;
        record.disposalMethod = control.disposalMethod;
        record.userInput = control.userInput;
        record.transparent = control.transparent;
        record.delay = control.delay;
        record.transparentIndex = control.transparentIndex;
        if (record.width > m_limits.maxDimension || record.height > m_limits.maxDimension)
            return Status::FrameTooLarge;
        if ((packed & 0x80) && !readColorTable(m_in, packed, packed & 0x20, record.localColorTable))
            return Status::Truncated;

        uchar minCodeSize = 0;
        if (!m_in.byte(minCodeSize))
            return Status::Truncated;
        // The sub-blocks are walked once to size the joined data, then copied.
        const uchar *blocks = m_in.position();
        qsizetype dataSize = 0;
        // This walk also proves that the whole chain, terminator included, lies within the data;
        // joinSubBlocks relies on that.
        if (!m_in.skipSubBlocks(&dataSize))
            return Status::Truncated;
        if (dataSize == 0)
            return Status::NoImageData;
        if (minCodeSize < LZWDecoder::MinCodeSize || minCodeSize > LZWDecoder::MaxMinCodeSize)
            return Status::BadCodeSize;

        // Computed in 64 bits, since 65535 x 65535 does not fit 32. The total is checked before
        // the pixel buffer is allocated, so a refused image costs no memory for its pixels.
        const qint64 pixelCount = qint64(record.width) * record.height;
        m_totalPixels += pixelCount;
        if (m_totalPixels > m_limits.maxTotalPixels)
            return Status::TooManyPixels;

        // LZW codes may straddle sub-block boundaries, so the decoder is given the data as one
        // continuous run.
        joinSubBlocks(blocks, dataSize);
        // Not cleared here: decoding writes the first part and the memset below covers the
        // remainder, so no byte of a stored image stays undefined.
        record.pixels = QByteArray(qsizetype(pixelCount), Qt::Uninitialized);
        auto *out = reinterpret_cast<uchar *>(record.pixels.data());
        const LZWDecoder::Result decoded =
            LZWDecoder::decode(reinterpret_cast<const uchar *>(m_joined.constData()), dataSize,
                               minCodeSize, out, pixelCount);
        // Returning before the push keeps the partly decoded image out of the result.
        if (decoded.status == LZWDecoder::Status::CodeCutShort)
            return Status::CodeCutShort;
        // Data too short for the image leaves the rest at index 0.
        std::memset(out + decoded.written, 0, size_t(pixelCount - decoded.written));
        m_image.images.push_back(std::move(record));
        return Status::Ok;
    }

    // Copies the payloads back to back without the size bytes. It checks no bounds itself: blocks
    // must start a chain that skipSubBlocks has already walked, and dataSize must be the total it
    // gave.
    void joinSubBlocks(const uchar *blocks, qsizetype dataSize)
    {
        // The buffer only grows and is reused by later images, so it may be longer than the
        // current data. Use dataSize as the length, not the buffer's size.
        if (m_joined.size() < dataSize)
            m_joined.resize(dataSize);
        char *to = m_joined.data();
        for (;;) {
            const uchar size = *blocks++;
            if (size == 0)
                break;
            std::memcpy(to, blocks, size);
            to += size;
            blocks += size;
        }
    }

    Input m_in;
    GIFImage &m_image;
    const GIFLimits &m_limits;
    qint64 m_totalPixels = 0;
    QByteArray m_joined;
};

} // namespace

GIFReader::Status GIFReader::read(QByteArrayView data, GIFImage &image, const GIFLimits &limits)
{
    // Comes before the size check so that even a refused file leaves no old content behind.
    image = GIFImage();
    if (data.size() > limits.maxFileBytes)
        return Status::FileTooLarge;
    return Reader(data, image, limits).run();
}

QString GIFReader::statusText(Status status)
{
    switch (status) {
    case Status::Ok: return QStringLiteral("no error");
    case Status::FileTooLarge: return QStringLiteral("the file is too large");
    case Status::BadSignature: return QStringLiteral("not a GIF file");
    case Status::BadVersion: return QStringLiteral("neither GIF87a nor GIF89a");
    case Status::ScreenTooLarge: return QStringLiteral("the logical screen is too large");
    case Status::FrameTooLarge: return QStringLiteral("an image is too large");
    case Status::TooManyPixels: return QStringLiteral("the images hold too many pixels");
    case Status::BadGraphicControl: return QStringLiteral("a malformed graphic control extension");
    case Status::BadBlock: return QStringLiteral("an unknown block");
    case Status::NoImageData: return QStringLiteral("an image without data");
    case Status::BadCodeSize: return QStringLiteral("an LZW code size outside 2 to 8");
    case Status::CodeCutShort: return QStringLiteral("the image data ends inside a code");
    case Status::Truncated: return QStringLiteral("the data ends before the trailer");
    }
    // Reached only for a value outside the enumeration, and gives a null string. The switch has no
    // default, which lets compilers warn when a new status lacks a text.
    return {};
}
