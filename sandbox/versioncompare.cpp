/*
 * Decides whether one dotted version is higher than another. versionParts turns each text into
 * numbers, and isNewerVersion compares them from the left until two differ.
 */
#include "versioncompare.h"

#include <vector>

namespace {

// Digits after the first other character of a part are ignored: "1.2b3" gives 1 and 2.
std::vector<unsigned long long> versionParts(std::string_view text)
{
    std::vector<unsigned long long> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        unsigned long long value = 0;
        for (std::size_t i = start; i < dot && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Further digits are dropped from here on, so a long run cannot overflow.
            if (value < 1'000'000'000'000ULL)
                value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        parts.push_back(value);
        start = dot + 1;
    }
    return parts;
}

} // namespace

bool isNewerVersion(std::string_view candidate, std::string_view current)
{
    const std::vector<unsigned long long> a = versionParts(candidate);
    const std::vector<unsigned long long> b = versionParts(current);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const unsigned long long x = i < a.size() ? a[i] : 0;
        const unsigned long long y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    // Equal versions are not newer, and "1.0" equals "1".
    return false;
}
