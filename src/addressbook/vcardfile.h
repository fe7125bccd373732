#pragma once
// Contact lists as phones and address books keep them: vCard files. Reads versions
// 2.1, 3.0 and 4.0 (several cards a file, folded lines, quoted-printable values with
// their character set, escapes, grouped properties); writes version 3.0.

#include "addressbook/contactlistfile.h"

#include <QByteArray>
#include <QList>

class VCardFile
{
public:
    // One card per entry, UTF-8, lines ended by CR LF and folded at 75 bytes: FN, N
    // and TEL;TYPE=CELL with the phone as it is in the entry (the caller gives the
    // international form).
    static QByteArray Write(const QList<ContactListEntry> &entries);
    // Every card: the name from FN, else from N; the phone whose type says cell or
    // mobile, else the preferred one, else the first. A card without a phone is
    // left out and counted in withoutPhone. The country stays empty. Text that is
    // not UTF-8 and names no character set is in the code page.
    static ContactListFile::ReadResult Read(const QByteArray &bytes, const CodePage &codePage);
    // The text of a value as a vCard property holds it: backslash, comma, semicolon
    // and line breaks escaped.
    static QString Escape(const QString &text);
};
