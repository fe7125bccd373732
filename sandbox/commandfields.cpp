#include "commandfields.h"

#include "base64.h"
#include "windows1252.h"

namespace {

// Keys and pairs come from the request: shown in an error line, a CR or LF would
// forge further answer lines, so control characters are shown as "?".
std::string shown(std::string_view text)
{
    std::string out(text.substr(0, 40));
    for (char &c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return out;
}

} // namespace

CommandFields CommandFields::parse(std::string_view body)
{
    CommandFields fields;
    std::size_t start = 0;
    while (start <= body.size() && fields.m_error.empty()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue; // "a=&&b=" or an empty body: nothing to read
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            fields.m_error = "malformed pair \"" + shown(pair) + "\"";
            break;
        }
        std::string key(pair.substr(0, equals));
        if (fields.has(key)) {
            fields.m_error = "key \"" + shown(key) + "\" given twice";
            break;
        }
        const std::optional<std::string> bytes = decodeBase64(pair.substr(equals + 1));
        if (!bytes) {
            fields.m_error = "value of \"" + shown(key) + "\" is not Base64";
            break;
        }
        fields.m_values.emplace(std::move(key), windows1252ToUtf8(*bytes));
    }
    return fields;
}

std::optional<std::string> CommandFields::value(const std::string &key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}
