#pragma once
// The few HTML helpers of the sandbox's web pages. Everything that comes from
// the database or the request goes through htmlEscape.

#include <string>
#include <string_view>

std::string htmlEscape(std::string_view text);

// A whole page: the title (escaped here) and the body (HTML, escaped by the caller).
std::string htmlPage(std::string_view title, std::string_view bodyHtml);
