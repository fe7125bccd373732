// Any bytes as a contact's history file; and the same bytes as damage done to a
// file this program wrote, which must lose no entry the damage did not touch.

#include "messaging/historyfile.h"

#include <QByteArray>

#include <cstdint>

namespace {

// Twenty entries in the written form, and where each one's element starts and ends.
struct Written {
    QList<MessageData> messages;
    QByteArray bytes;
    QList<std::pair<qsizetype, qsizetype>> spans; // "<" to behind "/>"
};

const Written &written()
{
    static const Written file = [] {
        Written w;
        for (int i = 1; i <= 20; ++i)
            w.messages << MessageData{i * 7, quint32(1600000000 + i),
                                      i % 5 == 0 ? QString() : QStringLiteral("text %1").arg(i)};
        w.bytes = FormatHistory(w.messages, CodePage(1252));
        for (qsizetype at = w.bytes.indexOf("<message "); at >= 0;
             at = w.bytes.indexOf("<message ", at + 1))
            w.spans << std::pair{at, w.bytes.indexOf("/>", at) + 2};
        return w;
    }();
    return file;
}

bool sameEntry(const MessageData &a, const MessageData &b)
{
    return a.id == b.id && a.time == b.time && a.text == b.text;
}

// The damage goes in at one place; every entry it is not inside of must be read,
// in its order among the others.
void checkNoLoss(const QByteArray &damage, quint32 where)
{
    const Written &file = written();
    const qsizetype at = qsizetype(where % quint32(file.bytes.size() + 1));
    QByteArray damaged = file.bytes;
    damaged.insert(at, damage);
    const CodePage codePage(1252);
    QList<MessageData> read;
    const bool complete = ReadHistoryEntries(
        damaged, codePage, [&read](MessageData &&message) { read.append(std::move(message)); });
    if (damage.isEmpty() && (!complete || read.size() != file.messages.size()))
        __builtin_trap();
    qsizetype next = 0;
    for (qsizetype i = 0; i < file.messages.size(); ++i) {
        const auto [start, end] = file.spans.at(i);
        if (at > start && at < end)
            continue;
        while (next < read.size() && !sameEntry(read.at(next), file.messages.at(i)))
            ++next;
        if (next == read.size())
            __builtin_trap(); // an untouched entry was lost
        ++next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int page : {1252, 932}) {
        const CodePage codePage(page);
        const QList<MessageData> messages = ParseHistory(document, codePage);
        // What was read must write and read back the same way.
        const QList<MessageData> again = ParseHistory(FormatHistory(messages, codePage), codePage);
        if (again.size() != messages.size())
            __builtin_trap();
    }
    // The first four bytes say where the rest goes in.
    if (size >= 4) {
        const quint32 where = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 |
                              quint32(data[3]) << 24;
        checkNoLoss(document.mid(4), where);
    }
    return 0;
}
