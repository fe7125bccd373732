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
    XMLTagParams params;
    for (int i = 0; atts[i] && atts[i + 1]; i += 2)
        params.add(atts[i], atts[i + 1]);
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

} // namespace

unsigned XMLTagParams::bucketOf(const char *name)
{
    quint32 h = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
        h = 2 * (h + *p);
    return h % bucketCount;
}

void XMLTagParams::add(const char *name, const char *value)
{
    std::vector<Entry> &bucket = m_buckets[bucketOf(name)];
    for (Entry &entry : bucket) {
        if (entry.name == name) {
            entry.value = value;
            return;
        }
    }
    bucket.insert(bucket.begin(), Entry{QByteArray(name), QByteArray(value)});
}

const char *XMLTagParams::find(const char *name) const
{
    for (const Entry &entry : m_buckets[bucketOf(name)]) {
        if (entry.name == name)
            return entry.value.constData();
    }
    return nullptr;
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
    QByteArray lower(name);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    const char *value = attributes->find(lower.constData());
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
