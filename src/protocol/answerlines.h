#pragma once
// The data lines of an answer, kept as the UTF-8 bytes the service sent and where
// each line lies in them: a line becomes a text only when it is read, so a big
// answer (the address book of a large account) costs its bytes and two numbers a
// line, not a string object per line.
//
// A line reads as QString::fromUtf8 of its bytes would make it. The bytes are the
// object's own, so a view into them (utf8At) lasts as long as the object.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class AnswerLines
{
public:
    AnswerLines() = default;
    // Lines made by the program itself (and by tests), kept as their UTF-8.
    AnswerLines(const QStringList &lines); // NOLINT(google-explicit-constructor)
    AnswerLines(std::initializer_list<QString> lines) : AnswerLines(QStringList(lines)) {}

    // Cuts an answer into lines at CR LF, CR or LF; a break at the very end makes no
    // extra empty line.
    static AnswerLines fromUtf8(const QByteArray &utf8);

    qsizetype size() const { return m_lines.size() - m_first; }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView utf8At(qsizetype i) const
    {
        const Line &line = m_lines.at(m_first + i);
        return QByteArrayView(m_bytes.constData() + line.begin, line.size);
    }
    QString at(qsizetype i) const { return QString::fromUtf8(utf8At(i)); }
    QString first() const { return at(0); }
    // The line, or an empty text past the end.
    QString value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : QString(); }
    // Removes the first line and returns it.
    QString takeFirst();
    void clear();
    QStringList toStringList() const;

    bool operator==(const AnswerLines &other) const
    {
        return toStringList() == other.toStringList();
    }
    bool operator!=(const AnswerLines &other) const { return !(*this == other); }

    class const_iterator
    {
    public:
        const_iterator(const AnswerLines *lines, qsizetype i) : m_lines(lines), m_i(i) {}
        QString operator*() const { return m_lines->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_i != other.m_i; }
        bool operator==(const const_iterator &other) const { return m_i == other.m_i; }

    private:
        const AnswerLines *m_lines;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Line {
        qsizetype begin;
        qsizetype size;
    };

    QByteArray m_bytes;
    QList<Line> m_lines; // shared by copies, as the bytes are
    qsizetype m_first = 0;
};
