/*
 * Builds answer bodies: dataLine blanks separators inside fields and joins them into a line, and
 * text puts the code ahead of the lines, which must already be free of CR and LF.
 */
#include "answer.h"

std::string Answer::text() const
{
    std::string body = code;
    for (const std::string &line : lines) {
        body += "\r\n";
        body += line;
    }
    return body;
}

std::string withoutSeparators(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

std::string dataLine(std::initializer_list<std::string_view> fields)
{
    std::string line;
    bool first = true;
    for (const std::string_view field : fields) {
        // An empty field still gets its TAB, so later fields keep their positions.
        if (!first)
            line += '\t';
        first = false;
        line += withoutSeparators(field);
    }
    return line;
}
