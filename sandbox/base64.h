#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), as the client
// writes its command values.

#include <optional>
#include <string>
#include <string_view>

// The bytes of a Base64 text, or nothing when the text is not well-formed Base64:
// a length that is not a multiple of 4, a character outside the alphabet, or "="
// anywhere but in the last one or two places. The empty text decodes to no bytes.
std::optional<std::string> decodeBase64(std::string_view text);

std::string encodeBase64(std::string_view bytes);
