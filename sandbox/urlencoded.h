#pragma once
// Ordinary application/x-www-form-urlencoded data as browsers and the test
// fixture send it ("+" is a blank, %XX a byte); used by the web pages and the
// control interface, never by the command channel.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// The pairs in their order; repeated keys stay repeated. A malformed escape
// ("%G1", a "%" at the end) is kept as it stands.
FormPairs parseUrlEncoded(std::string_view text);

// The first value of a key, or nothing.
std::optional<std::string> formValue(const FormPairs &pairs, std::string_view key);

// Every value of a key, in order.
std::vector<std::string> formValues(const FormPairs &pairs, std::string_view key);

std::string percentDecode(std::string_view text);
std::string percentEncode(std::string_view text);
