/*
 * Counts the SMS parts of a text from its UTF-8 bytes, without decoding them.
 */
#include "messagecounter.h"

int utf16Length(std::string_view text)
{
    int units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte
        // Lead bytes from 0xF0 start four-byte sequences, which need a surrogate pair in UTF-16.
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

MessageSize messageSize(std::string_view text, int senderNameLength)
{
    MessageSize size;
    size.characters = utf16Length(text);
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 127) {
            size.unicode = true;
            break;
        }
    }
    const int singleLimit = size.unicode ? 70 : 160;
    const int partLimit = size.unicode ? 67 : 153;
    const int total = size.characters + senderNameLength + 2;
    // Rounds up: 160 plain characters and a login of 4 make 166, so (166 + 152) / 153 = 2 parts.
    size.parts = total <= singleLimit ? 1 : (total + partLimit - 1) / partLimit;
    return size;
}
