// Any bytes through the XML element reader and its attribute look-ups.

#include "core/xmlreader.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // QByteArray copies the input and ends it with a zero byte, which libFuzzer's raw block does
    // not have.
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    int depth = 0;
    ParseTags(text, [&](const char *, bool isEnd, const XMLTagParams *attributes) {
        depth += isEnd ? -1 : 1;
        // Look-ups run on start tags alone, with an empty, a null and a negative fallback.
        if (!isEnd) {
            GetTagParam(attributes, "name", "");
            GetTagParam(attributes, "KEY", nullptr);
            GetTagIntParam(attributes, "id", -1);
        }
    });
    return 0;
}
