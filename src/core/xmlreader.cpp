#include "core/xmlreader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <expat.h>

namespace {

struct XMLParserUserData {
    void *userData;
    TagCallback callback;
    // Kept only while recovering: where the text given to the parser starts, and the
    // byte behind the last tag reported.
    XML_Parser parser = nullptr;
    qsizetype base = 0;
    qsizetype reported = 0;
};

void noteReported(XMLParserUserData *data)
{
    if (data->parser)
        data->reported = data->base + qsizetype(XML_GetCurrentByteIndex(data->parser)) +
                         XML_GetCurrentByteCount(data->parser);
}

void XMLCALL startElement(void *data, const XML_Char *name, const XML_Char **atts)
{
    auto *parserData = static_cast<XMLParserUserData *>(data);
    noteReported(parserData);
    const XMLTagParams params(atts);
    parserData->callback(name, 0, &params, parserData->userData);
}

void XMLCALL endElement(void *data, const XML_Char *name)
{
    auto *parserData = static_cast<XMLParserUserData *>(data);
    noteReported(parserData);
    parserData->callback(name, 1, nullptr, parserData->userData);
}

void forwardToFunction(const char *tagName, int isEnd, const XMLTagParams *attributes,
                       void *userData)
{
    (*static_cast<const TagFunction *>(userData))(tagName, isEnd != 0, attributes);
}

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Walks every pair, so that the last of a repeated name wins.
template <class Equal> const char *findPair(const char *const *pairs, Equal equal)
{
    const char *found = nullptr;
    for (int i = 0; pairs && pairs[i] && pairs[i + 1]; i += 2) {
        if (equal(pairs[i]))
            found = pairs[i + 1];
    }
    return found;
}

} // namespace

const char *XMLTagParams::find(const char *name) const
{
    return findPair(m_pairs,
                    [name](const char *candidate) { return std::strcmp(candidate, name) == 0; });
}

const char *XMLTagParams::findLowered(const char *name) const
{
    return findPair(m_pairs, [name](const char *candidate) {
        const char *p = name;
        for (; *p && *candidate; ++p, ++candidate) {
            if (lowered(*p) != *candidate)
                return false;
        }
        return *p == *candidate;
    });
}

namespace {

struct ParseStep {
    int error = 0;
    qsizetype offset = -1;
};

void prepare(XML_Parser parser, XMLParserUserData *data)
{
    XML_SetUserData(parser, data);
    XML_SetElementHandler(parser, startElement, endElement);
}

// Feeds data[start, size) as one document; Expat takes int lengths, so a longer
// one goes in pieces.
ParseStep parseFrom(XML_Parser parser, const char *data, qsizetype size, qsizetype start)
{
    constexpr qsizetype piece = qsizetype(1) << 30;
    qsizetype at = start;
    do {
        const qsizetype length = std::min(piece, size - at);
        const bool last = at + length == size;
        if (XML_Parse(parser, data + at, int(length), last ? 1 : 0) == XML_STATUS_ERROR) {
            const XML_Index index = XML_GetCurrentByteIndex(parser);
            return {int(XML_GetErrorCode(parser)),
                    start + qsizetype(std::max<XML_Index>(index, 0))};
        }
        at += length;
    } while (at < size);
    return {};
}

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>';
}

// An end tag "</name>" (blanks allowed before ">") at text[at]: the position
// behind it, and its name, or -1 when there is none.
qsizetype endTagAt(const QByteArray &text, qsizetype at, QByteArray &name)
{
    const qsizetype size = text.size();
    if (at + 2 >= size || text[at] != '<' || text[at + 1] != '/')
        return -1;
    qsizetype p = at + 2;
    while (p < size && !isNameEnd(text[p])) {
        const char c = text[p];
        if (c == '<' || c == '/' || c == '&' || c == '"' || c == '\'' || c == '\0')
            return -1;
        ++p;
    }
    if (p == at + 2)
        return -1;
    name = text.mid(at + 2, p - at - 2);
    while (p < size && text[p] != '>') {
        if (!isNameEnd(text[p]))
            return -1;
        ++p;
    }
    return p < size ? p + 1 : -1;
}

// Errors after which Expat has read on to the end of what it was given.
bool readsToEnd(int error)
{
    return error == XML_ERROR_UNCLOSED_TOKEN || error == XML_ERROR_UNCLOSED_CDATA_SECTION ||
           error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_PARTIAL_CHAR;
}

} // namespace

int ParseTags(const char *text, TagCallback callback, void *userData)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return XML_ERROR_NO_MEMORY;
    XMLParserUserData data{userData, callback};
    prepare(parser, &data);
    const char *document = text ? text : "";
    const ParseStep step = parseFrom(parser, document, qsizetype(std::strlen(document)), 0);
    XML_ParserFree(parser);
    return step.error;
}

int ParseTags(const QByteArray &text, const TagFunction &callback)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return XML_ERROR_NO_MEMORY;
    XMLParserUserData data{const_cast<void *>(static_cast<const void *>(&callback)),
                           forwardToFunction};
    prepare(parser, &data);
    const ParseStep step = parseFrom(parser, text.constData(), text.size(), 0);
    XML_ParserFree(parser);
    return step.error;
}

ParseOutcome ParseTagsRecovering(const QByteArray &text, const TagFunction &callback)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return {XML_ERROR_NO_MEMORY, 0};
    XMLParserUserData data{const_cast<void *>(static_cast<const void *>(&callback)),
                           forwardToFunction, parser, 0, 0};
    prepare(parser, &data);
    const qsizetype size = text.size();
    ParseStep step = parseFrom(parser, text.constData(), size, 0);
    const ParseOutcome outcome{step.error, step.error ? step.offset : -1};

    // Every new start is the first "<" behind the last tag reported (Expat may place
    // an error well behind the damage, past good tags: a stray quote makes a long
    // literal of what follows), and always behind where the last start was. What
    // was read over is counted, so that text made to fail far away again and again
    // is not read over and over.
    qsizetype budget = 4 * size + 65536;
    qsizetype start = 0;
    while (step.error != 0) {
        const qsizetype cost = readsToEnd(step.error) ? size - start : step.offset - start;
        budget -= std::max<qsizetype>(cost, 1);
        if (budget < 0)
            break;
        qsizetype next = text.indexOf('<', std::max(data.reported, start + 1));
        // End tags met on their own close their sections for the reader.
        QByteArray name;
        for (qsizetype behind = next >= 0 ? endTagAt(text, next, name) : -1; behind >= 0;
             behind = next >= 0 ? endTagAt(text, next, name) : -1) {
            callback(name.constData(), true, nullptr);
            next = text.indexOf('<', behind);
        }
        if (next < 0)
            break;
        start = next;
        if (XML_ParserReset(parser, "UTF-8") != XML_TRUE)
            break;
        data.base = start;
        data.reported = start;
        prepare(parser, &data);
        step = parseFrom(parser, text.constData(), size, start);
    }
    XML_ParserFree(parser);
    return outcome;
}

const char *GetTagParam(const XMLTagParams *attributes, const char *name, const char *def)
{
    if (!attributes || !name)
        return def;
    // Lower-cased while comparing: no copy of the name for every look-up.
    const char *value = attributes->findLowered(name);
    return value ? value : def;
}

int GetTagIntParam(const XMLTagParams *attributes, const char *name, int def)
{
    const char *value = GetTagParam(attributes, name, nullptr);
    if (!value)
        return def;
    const char *p = value;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Accumulate in 64 bits and clamp, so a long digit run cannot overflow.
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > (long long)INT_MAX + 1)
            n = (long long)INT_MAX + 1;
    }
    if (negative)
        n = -n;
    if (n > INT_MAX)
        n = INT_MAX;
    return int(n);
}
