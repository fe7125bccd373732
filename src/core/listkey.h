#pragma once
// A key of a KeyedList. Most keys are ids written as the service writes numbers
// (a decimal integer without leading zeros or "+", within 32 bits): such a key is
// kept as its number in the key itself, which gives the same text back; any other
// text is kept as it is.

#include <QString>
#include <QStringView>

#include <limits>
#include <utility>

class ListKey
{
public:
    ListKey() = default;
    ListKey(const QString &text) { assign(text); }         // NOLINT(google-explicit-constructor)
    ListKey(QStringView text) { assign(text); }            // NOLINT(google-explicit-constructor)
    ListKey(QLatin1String text) { assign(QString(text)); } // NOLINT
    ListKey(const ListKey &other) : m_bits(other.m_bits)
    {
        if (const QString *text = other.text())
            m_bits = reinterpret_cast<quintptr>(new QString(*text));
    }
    ListKey(ListKey &&other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
    ListKey &operator=(ListKey other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    ~ListKey() { delete text(); }

    // The number of a key kept as one.
    bool isNumber() const { return (m_bits & NumberTag) != 0; }
    qint32 number() const { return qint32(quint32(quint64(m_bits) >> 32)); }
    QString toString() const
    {
        if (isNumber())
            return QString::number(number());
        const QString *kept = text();
        return kept ? *kept : QString();
    }
    operator QString() const { return toString(); } // NOLINT(google-explicit-constructor)
    bool operator==(const ListKey &other) const
    {
        // Texts kept are never empty and never numbers.
        if (isNumber() || other.isNumber() || !m_bits || !other.m_bits)
            return m_bits == other.m_bits;
        return *text() == *other.text();
    }
    bool operator!=(const ListKey &other) const { return !(*this == other); }
    friend bool operator==(const ListKey &a, const QString &b) { return a == ListKey(b); }
    friend bool operator==(const QString &a, const ListKey &b) { return b == ListKey(a); }

    // Whether text is a number as the service writes it; gives the number then.
    static bool plainNumber(QStringView text, qint32 &number)
    {
        const qsizetype size = text.size();
        const bool negative = size > 0 && text.front() == QLatin1Char('-');
        const qsizetype first = negative ? 1 : 0;
        if (size == first || size - first > 10)
            return false;
        if (text[first] == QLatin1Char('0') && (size - first > 1 || negative))
            return false; // "0" only, never "-0" or "007"
        qint64 value = 0;
        for (qsizetype i = first; i < size; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        if (negative)
            value = -value;
        if (value < std::numeric_limits<qint32>::min() ||
            value > std::numeric_limits<qint32>::max())
            return false;
        number = qint32(value);
        return true;
    }

private:
    static_assert(sizeof(quintptr) == 8, "a key keeps its number beside the tag");
    // A number goes in the upper half with the lowest bit set; a text is a pointer,
    // whose lowest bit is never set, and none for an empty one.
    static constexpr quintptr NumberTag = 1;

    const QString *text() const
    {
        return isNumber() ? nullptr : reinterpret_cast<const QString *>(m_bits);
    }
    void assign(QStringView text)
    {
        qint32 number = 0;
        if (plainNumber(text, number))
            m_bits = (quintptr(quint32(number)) << 32) | NumberTag;
        else if (!text.isEmpty())
            m_bits = reinterpret_cast<quintptr>(new QString(text.toString()));
    }

    quintptr m_bits = 0; // an empty text
};
