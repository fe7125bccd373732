#pragma once
// One answer of the command channel: the result code, then data lines whose
// fields are separated by TAB, lines joined with CR LF, sent as UTF-8.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct Answer {
    std::string code;
    std::vector<std::string> lines;

    // The body on the wire: the code and the lines joined with CR LF.
    std::string text() const;
};

// One data line from its fields. A field cannot hold the separators of the wire,
// so TAB, CR and LF inside a field become blanks.
std::string dataLine(std::initializer_list<std::string_view> fields);

// A text with TAB, CR and LF replaced by blanks.
std::string withoutSeparators(std::string_view text);
