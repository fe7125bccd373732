#pragma once
// A thin event reader over Expat for the program's own XML files and imported
// contact lists: one call per start tag (with its attributes) and per end tag.

#include <QByteArray>

#include <functional>

// The attributes of one start tag, as Expat hands them over: read in place, valid
// for the one callback. Names are kept exactly as written; values are UTF-8 with
// entity references already resolved.
class XMLTagParams
{
public:
    // pairs: name, value, name, value, ..., null.
    explicit XMLTagParams(const char *const *pairs) : m_pairs(pairs) {}

    // Exact byte comparison of the name. Should a name repeat, its last value counts.
    const char *find(const char *name) const;
    // The same with name's letters A-Z taken as lower case.
    const char *findLowered(const char *name) const;

private:
    const char *const *m_pairs;
};

// isEnd is 0 for a start tag (attributes set) and 1 for an end tag (attributes null).
using TagCallback = void (*)(const char *tagName, int isEnd, const XMLTagParams *attributes,
                             void *userData);
using TagFunction =
    std::function<void(const char *tagName, bool isEnd, const XMLTagParams *attributes)>;

// Reads the zero-terminated document in one go, always as UTF-8. Returns 0 when it
// was read to its end, otherwise Expat's error number; the calls made before an
// error stand.
int ParseTags(const char *text, TagCallback callback, void *userData);
int ParseTags(const QByteArray &text, const TagFunction &callback);

// The value of the attribute named (lower-cased before the look-up), or def.
const char *GetTagParam(const XMLTagParams *attributes, const char *name, const char *def);
// The value read as a decimal integer ("12abc" gives 12, "abc" gives 0), or def
// when the attribute is missing.
int GetTagIntParam(const XMLTagParams *attributes, const char *name, int def);
