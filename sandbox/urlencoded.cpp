/*
 * Splits form data into ordered key and value pairs, looks values up by key, and converts single
 * strings to and from percent escapes. parseUrlEncoded cuts the text at its separators first and
 * decodes each piece afterwards.
 */
#include "urlencoded.h"

namespace {

// Returns -1 for a non-hex character, which is how percentDecode recognises an escape it must
// leave alone.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // The bounds test needs both digits inside the text. For "%41" the result is 4 * 16 +
            // 1 = 65, the letter A.
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string percentEncode(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be signed, and a negative value would give a bad index into digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                           byte == '.' || byte == '~';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 15]);
        }
    }
    return out;
}

// Separators are found before decoding, so an escaped one stays data: "a=1%262" gives the key a
// with the value "1&2". Only the first "=" splits, so "k=a=b" gives k with "a=b".
FormPairs parseUrlEncoded(std::string_view text)
{
    FormPairs pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            pairs.emplace_back(percentDecode(pair), std::string());
        else
            pairs.emplace_back(percentDecode(pair.substr(0, equals)),
                               percentDecode(pair.substr(equals + 1)));
    }
    return pairs;
}

// A key that is present without a value gives an empty string, not nullopt.
std::optional<std::string> formValue(const FormPairs &pairs, std::string_view key)
{
    for (const auto &[k, v] : pairs) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

std::vector<std::string> formValues(const FormPairs &pairs, std::string_view key)
{
    std::vector<std::string> values;
    for (const auto &[k, v] : pairs) {
        if (k == key)
            values.push_back(v);
    }
    return values;
}
