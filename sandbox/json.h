#pragma once
// A small JSON writer for the answers of the control interface.

#include <string>
#include <string_view>

// A JSON string literal (with the quotes) for UTF-8 text.
std::string jsonString(std::string_view utf8);

// Builds one JSON object member by member: {"a":1,"b":"x"}.
class JsonObject
{
public:
    JsonObject &add(std::string_view key, std::string_view text);
    JsonObject &add(std::string_view key, const char *text)
    {
        return add(key, std::string_view(text));
    }
    JsonObject &add(std::string_view key, long long number);
    JsonObject &add(std::string_view key, int number)
    {
        return add(key, static_cast<long long>(number));
    }
    JsonObject &add(std::string_view key, bool flag);
    // A member whose value is already JSON (an array or an object).
    JsonObject &addRaw(std::string_view key, std::string_view json);
    std::string str() const { return "{" + m_members + "}"; }

private:
    void key(std::string_view key);
    std::string m_members;
};
