#pragma once
// Small readers shared by the sandbox's integration tests: answers cut into the
// result code and TAB-separated records, as the client reads them.

#include "support/sandboxfixture.h"

#include <QByteArray>
#include <QList>
#include <QMap>

namespace sandboxtest {

using Record = QList<QByteArray>;

// The result code: the answer's first line.
inline QByteArray code(const QByteArray &answer)
{
    return SandboxFixture::answerLines(answer).value(0);
}

// The data lines, each split at TAB.
inline QList<Record> records(const QByteArray &answer)
{
    QList<Record> list;
    const QList<QByteArray> lines = SandboxFixture::answerLines(answer);
    for (qsizetype i = 1; i < lines.size(); ++i)
        list << lines.at(i).split('\t');
    return list;
}

// Records keyed by their first field (an id).
inline QMap<QByteArray, Record> recordsById(const QByteArray &answer)
{
    QMap<QByteArray, Record> map;
    for (const Record &record : records(answer))
        map.insert(record.value(0), record);
    return map;
}

} // namespace sandboxtest
