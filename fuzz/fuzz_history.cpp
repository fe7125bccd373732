// Any bytes as a contact's history file.

#include "messaging/historyfile.h"

#include <QByteArray>

#include <cstdint>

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
    return 0;
}
