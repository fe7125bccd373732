#include "lzwdecoder.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int MaxCodeSize = 12;
constexpr int TableSize = 1 << MaxCodeSize;
constexpr int NoCode = -1;

// The string table. Every string of the table has been written to the output before it
// is added (a new entry is the previous code's string followed by the first index of
// the string written after it), so an entry is kept as where that text stands in the
// output and how long it is, and writing it is a copy within the output.
struct Table {
    qint32 offset[TableSize];
    qint32 length[TableSize];
};

// Reads codes least significant bit first, eight bytes at a time where it can.
class BitReader
{
public:
    BitReader(const uchar *data, qsizetype size) : m_next(data), m_end(data + size) {}

    // False when fewer than `bits` bits are left; `cutShort` then tells whether any
    // were left at all.
    bool read(int bits, int &code, bool &cutShort)
    {
        if (m_count < bits) {
            refill();
            if (m_count < bits) {
                cutShort = m_count > 0;
                return false;
            }
        }
        code = int(m_buffer & ((quint64(1) << bits) - 1));
        m_buffer >>= bits;
        m_count -= bits;
        return true;
    }

private:
    void refill()
    {
        if (m_end - m_next >= 8) {
            m_buffer |= qFromLittleEndian<quint64>(m_next) << m_count;
            m_next += (63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        while (m_count <= 56 && m_next < m_end) {
            m_buffer |= quint64(*m_next++) << m_count;
            m_count += 8;
        }
    }

    const uchar *m_next;
    const uchar *m_end;
    quint64 m_buffer = 0;
    int m_count = 0;
};

// Copies length indices from out + from to out + to, which lie at least length apart;
// at most `room` indices may be written from out + to.
inline void copyString(uchar *out, qsizetype from, qsizetype to, qsizetype length, qsizetype room)
{
    if (length + 8 <= room) {
        // Eight at a time may write past the string; the room allows for it, and what
        // lies past it is overwritten by the strings that follow.
        for (qsizetype i = 0; i < length; i += 8) {
            quint64 chunk;
            std::memcpy(&chunk, out + from + i, 8);
            std::memcpy(out + to + i, &chunk, 8);
        }
        return;
    }
    std::memcpy(out + to, out + from, size_t(std::min(length, room)));
}

} // namespace

LZWDecoder::Result LZWDecoder::decode(const uchar *data, qsizetype size, int minCodeSize,
                                      uchar *out, qsizetype count)
{
    Q_ASSERT(minCodeSize >= MinCodeSize && minCodeSize <= MaxMinCodeSize);
    Result result;
    Table table;
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;

    BitReader bits(data, size);
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    // Data that does not open with a clear code starts as if it had one: its first
    // code has no string before it and adds no entry.
    int previous = NoCode;
    // Where the previous code's string starts in the output, and its length.
    qsizetype previousAt = 0;
    qsizetype previousLength = 0;
    qsizetype written = 0;

    while (written < count) {
        int code = 0;
        bool cutShort = false;
        if (!bits.read(codeSize, code, cutShort)) {
            if (cutShort)
                result.status = Status::CodeCutShort;
            break;
        }
        if (code < clearCode) {
            // A root: one index.
            if (previous != NoCode && nextCode < TableSize) {
                table.offset[nextCode] = qint32(previousAt);
                table.length[nextCode] = qint32(previousLength + 1);
                ++nextCode;
            }
            previousAt = written;
            previousLength = 1;
            out[written++] = uchar(code);
        } else if (code == clearCode) {
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
            previous = NoCode;
            continue;
        } else if (code == endCode) {
            break;
        } else if (previous == NoCode || code > nextCode ||
                   (code == nextCode && nextCode >= TableSize)) {
            // A code the table cannot have yet: nothing to write.
            continue;
        } else {
            const qsizetype room = count - written;
            qsizetype length = 0;
            if (code == nextCode) {
                // The previous string followed by its own first index.
                length = previousLength + 1;
                copyString(out, previousAt, written, previousLength, room);
                if (previousLength < room)
                    out[written + previousLength] = out[previousAt];
            } else {
                length = table.length[code];
                copyString(out, table.offset[code], written, length, room);
            }
            // With a full table nothing is added until the next clear code (a deferred
            // clear); the codes keep their 12 bits.
            if (nextCode < TableSize) {
                table.offset[nextCode] = qint32(previousAt);
                table.length[nextCode] = qint32(previousLength + 1);
                ++nextCode;
            }
            previousAt = written;
            previousLength = length;
            written += std::min(length, room);
        }
        previous = code;
        if (nextCode == (1 << codeSize) && codeSize < MaxCodeSize)
            ++codeSize;
    }
    result.written = written;
    return result;
}
