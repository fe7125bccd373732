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
// The same over every byte of text: a NUL byte is no end of the document but a
// byte XML does not allow, so it is an error where it stands.
int ParseTags(const QByteArray &text, const TagFunction &callback);

// How far a document was read.
struct ParseOutcome {
    int error = 0;              // the first error, 0 when the document was read to its end
    qsizetype errorOffset = -1; // the byte where that error stands
    bool complete() const { return error == 0; }
};

// Reads text like ParseTags, but a document that breaks off is read on: after an
// error, reading starts again at the next tag, as if a new document began there,
// so every well-formed element behind a damaged one is still reported. An end tag
// met on its own at such a new start is reported too (the readers keep their
// sections by them). The work stays linear in the size of the text: a document that
// keeps failing again far behind where it started is read no further once the
// reading has gone over it a few times.
ParseOutcome ParseTagsRecovering(const QByteArray &text, const TagFunction &callback);

// The value of the attribute named (lower-cased before the look-up), or def.
const char *GetTagParam(const XMLTagParams *attributes, const char *name, const char *def);
// The value read as a decimal integer ("12abc" gives 12, "abc" gives 0), or def
// when the attribute is missing.
int GetTagIntParam(const XMLTagParams *attributes, const char *name, int def);
