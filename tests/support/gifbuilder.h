#pragma once
// Writes GIF files byte by byte for the reader tests, so each test states exactly the
// blocks it needs, well-formed or not.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <initializer_list>

class GifBuilder
{
public:
    struct Rgb {
        uchar r, g, b;
    };

    // "GIF" + version and a logical screen; with colours a global table of that size
    // (a power of two from 2 to 256).
    GifBuilder &header(const char *version, int width, int height, const QList<Rgb> &colours = {},
                       int background = 0)
    {
        m_bytes = QByteArray("GIF") + version;
        word(width);
        word(height);
        m_bytes += char(colours.isEmpty() ? 0 : 0x80 | 0x70 | tableBits(colours));
        m_bytes += char(background);
        m_bytes += char(0);
        table(colours);
        return *this;
    }

    GifBuilder &control(int disposal, int delay, int transparentIndex = -1, int blockSize = 4,
                        int terminator = 0)
    {
        bytes({0x21, 0xF9, blockSize});
        m_bytes += char((disposal << 2) | (transparentIndex >= 0 ? 1 : 0));
        word(delay);
        m_bytes += char(transparentIndex >= 0 ? transparentIndex : 0);
        m_bytes += char(terminator);
        return *this;
    }

    // An extension other than the graphic control one, its data in sub-blocks.
    GifBuilder &extension(int label, const QByteArray &data)
    {
        bytes({0x21, label});
        m_bytes += subBlocks(data);
        return *this;
    }

    // An image descriptor, its local table, the minimum code size and the LZW data in
    // sub-blocks.
    GifBuilder &image(int left, int top, int width, int height, const QByteArray &lzwData,
                      int minCodeSize, const QList<Rgb> &localColours = {}, bool interlaced = false)
    {
        m_bytes += char(0x2C);
        word(left);
        word(top);
        word(width);
        word(height);
        m_bytes += char((localColours.isEmpty() ? 0 : 0x80 | tableBits(localColours)) |
                        (interlaced ? 0x40 : 0));
        table(localColours);
        m_bytes += char(minCodeSize);
        m_bytes += subBlocks(lzwData);
        return *this;
    }

    // An image whose indices are coded as literalLzw does.
    GifBuilder &pixels(int left, int top, int width, int height, const QByteArray &indices,
                       int minCodeSize = 2, const QList<Rgb> &localColours = {})
    {
        return image(left, top, width, height, literalLzw(indices, minCodeSize), minCodeSize,
                     localColours);
    }

    GifBuilder &trailer()
    {
        m_bytes += char(0x3B);
        return *this;
    }

    GifBuilder &bytes(std::initializer_list<int> values)
    {
        for (int value : values)
            m_bytes += char(value);
        return *this;
    }

    QByteArray data() const { return m_bytes; }

    // Codes of the given bit sizes, least significant bit first, the last byte padded.
    static QByteArray packCodes(const QList<std::pair<int, int>> &codesAndSizes)
    {
        QByteArray out;
        quint32 value = 0;
        int count = 0;
        for (const auto &[code, size] : codesAndSizes) {
            value |= quint32(code) << count;
            count += size;
            while (count >= 8) {
                out += char(value & 0xFF);
                value >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            out += char(value & 0xFF);
        return out;
    }

    // Every index as its own code, with a clear code before the table would make the
    // codes grow, so every code has minCodeSize + 1 bits; the end code closes it.
    static QByteArray literalLzw(const QByteArray &indices, int minCodeSize)
    {
        const int clear = 1 << minCodeSize;
        const int size = minCodeSize + 1;
        // After a clear the first code adds nothing; each later one adds an entry, and
        // the codes would grow once the next entry reached 1 << size.
        const int perClear = (1 << size) - (clear + 2);
        QList<std::pair<int, int>> codes;
        for (qsizetype i = 0; i < indices.size(); ++i) {
            if (i % perClear == 0)
                codes.append({clear, size});
            codes.append({uchar(indices.at(i)), size});
        }
        codes.append({clear + 1, size});
        return packCodes(codes);
    }

    static QByteArray subBlocks(const QByteArray &data)
    {
        QByteArray out;
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray chunk = data.mid(i, 255);
            out += char(chunk.size());
            out += chunk;
        }
        out += char(0);
        return out;
    }

private:
    void word(int value)
    {
        m_bytes += char(value & 0xFF);
        m_bytes += char((value >> 8) & 0xFF);
    }

    static int tableBits(const QList<Rgb> &colours)
    {
        int bits = 0;
        while ((2 << bits) < colours.size())
            ++bits;
        return bits;
    }

    void table(const QList<Rgb> &colours)
    {
        if (colours.isEmpty())
            return;
        const int size = 2 << tableBits(colours);
        for (int i = 0; i < size; ++i) {
            const Rgb c = i < colours.size() ? colours.at(i) : Rgb{0, 0, 0};
            m_bytes += char(c.r);
            m_bytes += char(c.g);
            m_bytes += char(c.b);
        }
    }

    QByteArray m_bytes;
};
