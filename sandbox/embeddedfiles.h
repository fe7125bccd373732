#pragma once
// Files compiled into ovik-sandbox (SQL scripts, banner GIFs), by file name.

#include <string_view>

// The bytes of the embedded file with that name (no folder), or an empty view.
std::string_view embeddedFile(std::string_view name);
