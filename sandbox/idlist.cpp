/*
 * Reads ids from text without exceptions: parseIdList cuts the text at its commas and hands each
 * piece to parseId, and one bad piece rejects the whole list.
 */
#include "idlist.h"

#include <limits>

std::optional<long long> parseId(std::string_view text)
{
    // Ten digits hold 2147483647, and even 9999999999 cannot overflow the long long before the
    // range check below.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return value;
}

std::optional<std::vector<long long>> parseIdList(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    if (text.back() == ',')
        text.remove_suffix(1); // the list form ends with a ","
    std::vector<long long> ids;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the count is huge and substr stops at the end of the text.
        const std::optional<long long> id = parseId(text.substr(start, comma - start));
        if (!id)
            return std::nullopt;
        ids.push_back(*id);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return ids;
}
