#pragma once
// The 8-bit text of the wire. The client sends its values in its Windows code
// page; the sandbox takes them as windows-1252 and keeps UTF-8.

#include <string>
#include <string_view>

// UTF-8 for windows-1252 bytes. The five bytes that code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same value, as
// Windows' own conversion makes them.
std::string windows1252ToUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string &out, char32_t codePoint);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);
