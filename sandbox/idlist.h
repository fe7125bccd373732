#pragma once
// Ids as the client writes them: decimal, no sign; lists either joined
// by "," ("recipients": 4,17,9) or with a "," after every id (5,9,).

#include <optional>
#include <string_view>
#include <vector>

// A non-negative decimal id that fits the client's 32-bit integers, or nothing.
std::optional<long long> parseId(std::string_view text);

// One id or a list in either form; nothing when the text is empty, holds an empty
// item ("5,,9", ",5") or an item that is not an id.
std::optional<std::vector<long long>> parseIdList(std::string_view text);
