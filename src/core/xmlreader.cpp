#include "core/xmlreader.h"

#include <climits>
#include <cstring>
#include <expat.h>

namespace {

struct XMLParserUserData {
    void *userData;
    TagCallback callback;
};

void XMLCALL startElement(void *data, const XML_Char *name, const XML_Char **atts)
{
    auto *parserData = static_cast<XMLParserUserData *>(data);
    const XMLTagParams params(atts);
    parserData->callback(name, 0, &params, parserData->userData);
}

void XMLCALL endElement(void *data, const XML_Char *name)
{
    auto *parserData = static_cast<XMLParserUserData *>(data);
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

int ParseTags(const char *text, TagCallback callback, void *userData)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return XML_ERROR_NO_MEMORY;
    XMLParserUserData data{userData, callback};
    XML_SetUserData(parser, &data);
    XML_SetElementHandler(parser, startElement, endElement);

    const size_t length = text ? std::strlen(text) : 0;
    int result = 0;
    // Expat takes an int length; a document beyond that is read up to there.
    const int chunk = length > size_t(INT_MAX) ? INT_MAX : int(length);
    if (XML_Parse(parser, text ? text : "", chunk, 1) == XML_STATUS_ERROR)
        result = XML_GetErrorCode(parser);
    XML_ParserFree(parser);
    return result;
}

int ParseTags(const QByteArray &text, const TagFunction &callback)
{
    return ParseTags(text.constData(), forwardToFunction,
                     const_cast<void *>(static_cast<const void *>(&callback)));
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
