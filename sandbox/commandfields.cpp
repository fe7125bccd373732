#include "commandfields.h"

#include "base64.h"
#include "windows1252.h"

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
            fields.m_error = "malformed pair \"" + std::string(pair.substr(0, 40)) + "\"";
            break;
        }
        std::string key(pair.substr(0, equals));
        if (fields.has(key)) {
            fields.m_error = "key \"" + key + "\" given twice";
            break;
        }
        const std::optional<std::string> bytes = decodeBase64(pair.substr(equals + 1));
        if (!bytes) {
            fields.m_error = "value of \"" + key + "\" is not Base64";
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
