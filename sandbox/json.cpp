/*
 * Writes JSON text directly into a string. Each JsonObject method first calls key(), which adds
 * the separator and the quoted name, then appends its value; str() adds the braces.
 */
#include "json.h"

#include <cstdio>

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes of UTF-8 sequences are negative; compared as they are, they
        // would pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out.push_back(c);
            }
        }
    }
    out += '"';
    return out;
}

void JsonObject::key(std::string_view key)
{
    // The comma precedes a member, so none is left trailing whenever str() is called.
    if (!m_members.empty())
        m_members += ',';
    m_members += jsonString(key);
    m_members += ':';
}

JsonObject &JsonObject::add(std::string_view k, std::string_view text)
{
    key(k);
    m_members += jsonString(text);
    return *this;
}

JsonObject &JsonObject::add(std::string_view k, long long number)
{
    key(k);
    m_members += std::to_string(number);
    return *this;
}

JsonObject &JsonObject::add(std::string_view k, bool flag)
{
    key(k);
    m_members += flag ? "true" : "false";
    return *this;
}

JsonObject &JsonObject::addRaw(std::string_view k, std::string_view json)
{
    key(k);
    m_members += json;
    return *this;
}
