/*
 * Converts between bytes and Base64 text with one shared alphabet. Encoding indexes the alphabet
 * directly, while decoding uses the reverse table built from it at compile time, so the two
 * directions cannot disagree.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int16_t, 256> makeDecodeTable()
{
    std::array<int16_t, 256> table{};
    // -1 marks a character outside the alphabet. Zero would not do, as it is the value of "A".
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int16_t>(i);
    return table;
}

constexpr std::array<int16_t, 256> decodeTable = makeDecodeTable();

} // namespace

std::optional<std::string> decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    // The padding is left out of the loop, so any "=" met there is misplaced and fails the table
    // lookup.
    const std::size_t dataChars = text.size() - padding;
    uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        const int value = decodeTable[static_cast<unsigned char>(text[i])];
        if (value < 0)
            return std::nullopt; // includes a "=" in the middle
        // Old bits may run off the top of the unsigned buffer; only the lowest "bits" bits are
        // still to be written. "TQ==" gives 19 * 64 + 16 = 1232 with 12 bits, and 1232 >> 4 = 77,
        // the byte "M".
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

std::string encodeBase64(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        text.push_back(alphabet[(n >> 18) & 63]);
        text.push_back(alphabet[(n >> 12) & 63]);
        text.push_back(alphabet[(n >> 6) & 63]);
        text.push_back(alphabet[n & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0)
        return text;
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2)
        n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text.push_back(alphabet[(n >> 18) & 63]);
    text.push_back(alphabet[(n >> 12) & 63]);
    // One leftover byte fills two characters and two leftover bytes fill three; "=" completes the
    // group of four.
    text.push_back(rest == 2 ? alphabet[(n >> 6) & 63] : '=');
    text.push_back('=');
    return text;
}
