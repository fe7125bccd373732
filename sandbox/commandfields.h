#pragma once
// The body of one command as the client writes it: key=Base64 pairs
// joined by "&", nothing percent-encoded, so "+" and "/" of the Base64 text arrive
// as they are. Values are windows-1252 text and are kept here as UTF-8.

#include <map>
#include <optional>
#include <string>
#include <string_view>

class CommandFields
{
public:
    // Reads a body. A malformed body (a pair without "=", an empty key, a key given
    // twice, a value that is not Base64) gives fields with error() set to what is
    // wrong; the values read so far are kept but should not be trusted.
    static CommandFields parse(std::string_view body);

    bool isValid() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }

    bool has(const std::string &key) const { return m_values.count(key) != 0; }
    // The decoded value (UTF-8), or nothing when the key is absent.
    std::optional<std::string> value(const std::string &key) const;

private:
    std::map<std::string, std::string> m_values;
    std::string m_error;
};
