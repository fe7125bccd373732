#pragma once
// The text of a contact list file whose encoding nobody told us: a UTF-8 or UTF-16
// byte-order mark decides; else a file that is valid UTF-8 and not plain ASCII is
// UTF-8; else it is in the machine's code page.

#include "core/codepage.h"

#include <QByteArrayView>
#include <QString>

class ContactFileText
{
public:
    enum class Encoding { Utf8Bom, Utf16LeBom, Utf16BeBom, Utf8, CodePage };

    static Encoding detect(QByteArrayView bytes);
    // The text without its byte-order mark.
    static QString decode(QByteArrayView bytes, const CodePage &codePage);
    // True when the bytes are well-formed UTF-8 (plain ASCII included).
    static bool isUtf8(QByteArrayView bytes);
};
