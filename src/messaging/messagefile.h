#pragma once
// Message text files of the composer's Message menu: a file is read with the
// encoding its byte order mark names (else the code page), and the composer saves
// in the encoding of the last file it loaded (else the code page, without a mark).

#include "core/codepage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

class MessageFile
{
public:
    enum class Encoding {
        CodePage, // the machine's 8-bit code page, no byte order mark
        Utf8,
        Utf16LE,
        Utf16BE,
    };

    struct Decoded {
        QString text; // line breaks as CR LF
        Encoding encoding = Encoding::CodePage;
    };

    // Bigger files are refused: a message is a few hundred characters, and the
    // text box would hold the whole file in memory.
    static constexpr qint64 maxFileSize = qint64{4} * 1024 * 1024;

    explicit MessageFile(const CodePage &codePage) : m_codePage(codePage) {}

    // A UTF-8 or UTF-16 (either byte order) byte order mark picks that encoding
    // and is not part of the text; without one the bytes are in the code page.
    static Decoded decode(QByteArrayView bytes, const CodePage &codePage);
    // Every line of the text followed by CR LF, after the encoding's byte order
    // mark. A last line that is empty is no line, as in the text box. Characters
    // the code page lacks become "?".
    static QByteArray encode(QStringView text, Encoding encoding, const CodePage &codePage);

    // Reads the file and remembers its encoding for the next save. None, with
    // errorString() saying why, when it cannot be read; the encoding then stays.
    std::optional<QString> load(const QString &path);
    // Writes the text in the remembered encoding; the old file stays whole until
    // the new one is complete. False, with errorString(), when it cannot be written.
    bool save(const QString &path, QStringView text);

    Encoding encoding() const { return m_encoding; }
    QString errorString() const { return m_error; }

private:
    CodePage m_codePage;
    Encoding m_encoding = Encoding::CodePage;
    QString m_error;
};
