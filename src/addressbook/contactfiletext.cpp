/*
 * Finds out a file's encoding from its bytes and turns them into text. detect() looks for a
 * byte-order mark first and judges the content only without one; decode() acts on its answer and
 * cuts the mark off.
 */
#include "addressbook/contactfiletext.h"

#include <QStringDecoder>

bool ContactFileText::isUtf8(QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end count as an error, instead of being held back
    // for a next piece.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding only to learn whether it fails; the text itself is not kept.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

ContactFileText::Encoding ContactFileText::detect(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LeBom;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BeBom;
    bool ascii = true;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii && isUtf8(bytes))
        return Encoding::Utf8;
    // Plain ASCII ends here as well, beside bytes above 0x7F that are not valid UTF-8.
    return Encoding::CodePage;
}

QString ContactFileText::decode(QByteArrayView bytes, const CodePage &codePage)
{
    switch (detect(bytes)) {
    case Encoding::Utf8Bom: return QString::fromUtf8(bytes.sliced(3));
    case Encoding::Utf16LeBom: {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.sliced(2));
    }
    case Encoding::Utf16BeBom: {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.sliced(2));
    }
    case Encoding::Utf8: return QString::fromUtf8(bytes);
    case Encoding::CodePage: break;
    }
    return codePage.decode(bytes);
}
