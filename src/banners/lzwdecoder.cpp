#include "lzwdecoder.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int MaxCodeSize = 12;
constexpr int TableSize = 1 << MaxCodeSize;
constexpr int NoCode = -1;

// The string table. Each entry knows its length and first index, so a string is
// written back to front straight into the output, without a stack.
struct Table {
    quint16 prefix[TableSize];
    quint16 length[TableSize];
    uchar suffix[TableSize];
    uchar first[TableSize];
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

// Writes the string of `code` to out, but only its first `room` indices when it is
// longer than that; returns how many were written.
qsizetype writeString(const Table &table, int code, uchar *out, qsizetype room)
{
    const qsizetype length = table.length[code];
    qsizetype skip = 0;
    if (length > room)
        skip = length - room;
    uchar *end = out + (length - skip);
    for (; skip > 0; --skip)
        code = table.prefix[code];
    uchar *at = end;
    while (at > out) {
        *--at = table.suffix[code];
        code = table.prefix[code];
    }
    return end - out;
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
    for (int i = 0; i < clearCode; ++i) {
        table.prefix[i] = 0;
        table.length[i] = 1;
        table.suffix[i] = uchar(i);
        table.first[i] = uchar(i);
    }

    BitReader bits(data, size);
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    // Data that does not open with a clear code starts as if it had one: its first
    // code has no string before it and adds no entry.
    int previous = NoCode;
    qsizetype written = 0;

    while (written < count) {
        int code = 0;
        bool cutShort = false;
        if (!bits.read(codeSize, code, cutShort)) {
            if (cutShort)
                result.status = Status::CodeCutShort;
            break;
        }
        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
            previous = NoCode;
            continue;
        }
        if (code == endCode)
            break;
        if (previous == NoCode) {
            if (code < clearCode) {
                out[written++] = uchar(code);
                previous = code;
            }
            continue;
        }
        if (code > nextCode || (code == nextCode && nextCode >= TableSize))
            continue; // a code the table cannot have yet: nothing to write
        // With a full table nothing is added until the next clear code (a deferred
        // clear); the codes keep their 12 bits.
        if (nextCode < TableSize) {
            const int source = code == nextCode ? previous : code;
            table.prefix[nextCode] = quint16(previous);
            table.suffix[nextCode] = table.first[source];
            table.first[nextCode] = table.first[previous];
            table.length[nextCode] = quint16(table.length[previous] + 1);
            ++nextCode;
        }
        if (table.length[code] == 1) {
            out[written++] = table.suffix[code];
        } else {
            written += writeString(table, code, out + written, count - written);
        }
        previous = code;
        if (nextCode == (1 << codeSize) && codeSize < MaxCodeSize)
            ++codeSize;
    }
    result.written = written;
    return result;
}
