#include "protocol/answerlines.h"

#include <algorithm>

AnswerLines::AnswerLines(const QStringList &lines)
{
    m_lines.reserve(lines.size());
    for (const QString &line : lines) {
        const qsizetype begin = m_bytes.size();
        m_bytes += line.toUtf8();
        m_lines.append(Line{begin, m_bytes.size() - begin});
    }
}

AnswerLines AnswerLines::fromUtf8(const QByteArray &utf8)
{
    // Line ends are plain ASCII bytes that never occur inside a UTF-8 sequence, so
    // cutting the bytes first and decoding each line gives the same text as decoding
    // the whole. Counting the breaks first makes the list once at its final size.
    AnswerLines answer;
    answer.m_bytes = utf8;
    const char *const begin = utf8.constData();
    const char *const end = begin + utf8.size();
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    answer.m_lines.reserve(std::count_if(begin, end, isBreak) + 1);
    const char *start = begin;
    for (const char *at = std::find_if(start, end, isBreak); at != end;
         at = std::find_if(start, end, isBreak)) {
        answer.m_lines.append(Line{start - begin, at - start});
        if (*at == '\r' && at + 1 != end && at[1] == '\n')
            ++at;
        start = at + 1;
    }
    if (start != end)
        answer.m_lines.append(Line{start - begin, end - start});
    return answer;
}

QString AnswerLines::takeFirst()
{
    const QString line = first();
    ++m_first;
    return line;
}

void AnswerLines::clear()
{
    m_bytes.clear();
    m_lines.clear();
    m_first = 0;
}

QStringList AnswerLines::toStringList() const
{
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(at(i));
    return lines;
}
