/*
 * Turns message files into text for the composer and back. load() reads a bounded number of bytes,
 * has decode() find the encoding and remembers it; save() passes that encoding to encode() and
 * leaves the writing to SafeFile. The static decode() and encode() touch no file and no member.
 * Line breaks become CR LF in both directions, and m_error holds the outcome of the latest load or
 * save.
 */
#include "messaging/messagefile.h"

#include "core/logcategories.h"
#include "core/safefile.h"
#include "messaging/composerrules.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray utf8Mark("\xEF\xBB\xBF", 3);
const QByteArray utf16LEMark("\xFF\xFE", 2);
const QByteArray utf16BEMark("\xFE\xFF", 2);

QByteArray markOf(MessageFile::Encoding encoding)
{
    switch (encoding) {
    case MessageFile::Encoding::Utf8: return utf8Mark;
    case MessageFile::Encoding::Utf16LE: return utf16LEMark;
    case MessageFile::Encoding::Utf16BE: return utf16BEMark;
    case MessageFile::Encoding::CodePage: break;
    }
    // The code page has no mark; encode() returns before asking for it.
    return {};
}

QStringConverter::Encoding converterOf(MessageFile::Encoding encoding)
{
    switch (encoding) {
    case MessageFile::Encoding::Utf16LE: return QStringConverter::Utf16LE;
    case MessageFile::Encoding::Utf16BE: return QStringConverter::Utf16BE;
    // Stands for UTF-8 alone in practice: decode() asks only for the three marked encodings, and
    // encode() deals with the code page before it gets here.
    default: return QStringConverter::Utf8;
    }
}

// The text box's lines: the pieces between line breaks, where a last empty piece
// (a text ending in a line break, or no text at all) is no line.
QString linesWithCrLf(QStringView text)
{
    QString result = WithCrLfBreaks(text);
    // "a" and "a\n" both end up as "a\r\n", while an empty text stays empty and gets no line
    // break.
    if (!result.isEmpty() && !result.endsWith(QLatin1String("\r\n")))
        result += QLatin1String("\r\n");
    return result;
}

} // namespace

MessageFile::Decoded MessageFile::decode(QByteArrayView bytes, const CodePage &codePage)
{
    Decoded decoded;
    // No mark is the beginning of another, so the order of these checks does not affect the
    // result.
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
        const QByteArray mark = markOf(encoding);
        if (bytes.startsWith(mark)) {
            decoded.encoding = encoding;
            // The whole input comes in one call, so no state needs to be kept for a next one.
            QStringDecoder decoder(converterOf(encoding), QStringConverter::Flag::Stateless);
            const QString text = decoder.decode(bytes.sliced(mark.size()));
            decoded.text = WithCrLfBreaks(text);
            return decoded;
        }
    }
    decoded.text = WithCrLfBreaks(codePage.decode(bytes));
    return decoded;
}

QByteArray MessageFile::encode(QStringView text, Encoding encoding, const CodePage &codePage)
{
    const QString lines = linesWithCrLf(text);
    if (encoding == Encoding::CodePage)
        return codePage.encode(lines);
    QStringEncoder encoder(converterOf(encoding), QStringConverter::Flag::Stateless);
    // The encoder is not asked to write a mark, so it is put in front here, once.
    return markOf(encoding) + QByteArray(encoder.encode(lines));
}

std::optional<QString> MessageFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        qCInfo(lcFiles).noquote() << "could not open" << path << "-" << m_error;
        return std::nullopt;
    }
    // Read one byte more than allowed: a device that reports no size (a pipe)
    // must not fill the memory either.
    const QByteArray bytes = file.read(maxFileSize + 1);
    // A failed read can return few or no bytes, just like a short or empty file; only error()
    // tells them apart.
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        qCInfo(lcFiles).noquote() << "could not read" << path << "-" << m_error;
        return std::nullopt;
    }
    qCDebug(lcFiles).noquote() << "read" << path << bytes.size() << "bytes";
    // A file of exactly maxFileSize bytes is still accepted; the one extra byte asked for above
    // shows that there is more.
    if (bytes.size() > maxFileSize) {
        m_error =
            QCoreApplication::translate("MessageFile", "The file is too large for a message.");
        return std::nullopt;
    }
    Decoded decoded = decode(bytes, m_codePage);
    // Set only after every failing return, so a refused file does not change the encoding of the
    // next save.
    m_encoding = decoded.encoding;
    m_error.clear();
    // A member of a local object is not moved by itself on return; without std::move the text
    // would be copied.
    return std::move(decoded.text);
}

bool MessageFile::save(const QString &path, QStringView text)
{
    // A file the user placed: it gets the rights any file of theirs gets.
    const SafeFile::Result written =
        SafeFile::write(path, encode(text, m_encoding, m_codePage), SafeFile::Access::Usual);
    // Taken over on success as well, so that the text of an earlier failure is replaced.
    m_error = written.error;
    return written.ok();
}
