#pragma once
// Writes a whole file or nothing: every byte and the flush are checked before the new
// file replaces the old one, and a failure says why.

#include <QByteArrayView>
#include <QString>

class SafeFile
{
public:
    enum class Access {
        // Only the owner may read or write it, whatever the umask: the data folder's
        // files hold message texts, phone numbers and logins.
        Private,
        // Whatever a new file of the user gets (an existing file keeps its rights):
        // files the user saves wherever they like.
        Usual,
    };

    struct Result {
        // Why the file could not be written, ready to be shown; empty when it was.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // Replaces path with bytes. A Private file is never written through a symbolic
    // link (the link is moved aside, see DataFile::keepAside, and the file written in
    // its place), nor when DataFile holds it as damaged. On failure the old file (if any) is left
    // as it was and no temporary file stays behind.
    static Result write(const QString &path, QByteArrayView bytes, Access access = Access::Private);

    // Removes what writes into folder left when the process was killed: the new file
    // is given a temporary name next to the old one just before it replaces it, and a
    // kill in between leaves it there. finalNames says which files' leftovers these
    // are (a whole-name pattern); other files are never touched.
    static void removeLeftovers(const QString &folder, const QString &finalNames);
};
