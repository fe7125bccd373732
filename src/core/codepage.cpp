#include "core/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The converter names that ICU knows for each Windows code page.
const char *converterName(int number)
{
    switch (number) {
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    default: return "windows-1252";
    }
}

bool knownCodePage(int number)
{
    return number == 1252 || QByteArrayView(converterName(number)) != "windows-1252";
}

} // namespace

CodePage::CodePage(int windowsCodePage)
    : m_number(knownCodePage(windowsCodePage) ? windowsCodePage : 1252),
      m_name(converterName(m_number))
{
}

int CodePage::codePageForLocale(const QLocale &locale)
{
    const QString lang = locale.name().section(QLatin1Char('_'), 0, 0);
    const QString country = locale.name().section(QLatin1Char('_'), 1, 1);
    struct Entry {
        const char *languages;
        int codePage;
    };
    static const Entry table[] = {
        {" cs hu pl ro sk sl hr sq ", 1250},
        {" ru uk be bg mk sr ", 1251},
        {" el ", 1253},
        {" tr az ", 1254},
        {" he ", 1255},
        {" ar fa ur ", 1256},
        {" et lv lt ", 1257},
        {" vi ", 1258},
        {" th ", 874},
        {" ja ", 932},
        {" ko ", 949},
    };
    const QByteArray needle = " " + lang.toLatin1() + " ";
    for (const Entry &entry : table) {
        if (QByteArrayView(entry.languages).contains(needle))
            return entry.codePage;
    }
    if (lang == QLatin1String("zh")) {
        const bool traditional = country == QLatin1String("TW") || country == QLatin1String("HK") ||
                                 locale.script() == QLocale::TraditionalHanScript;
        return traditional ? 950 : 936;
    }
    return 1252;
}

CodePage CodePage::forLocale(const QLocale &locale)
{
    return CodePage(codePageForLocale(locale));
}

const CodePage &CodePage::system()
{
    static const CodePage page = forLocale(QLocale::system());
    return page;
}

QByteArray CodePage::encodeOne(QStringView piece) const
{
    QStringEncoder encoder(m_name.constData(), QStringConverter::Flag::Stateless);
    return encoder.encode(piece);
}

QByteArray CodePage::encode(QStringView text) const
{
    // ICU's converters put their own substitute (0x1A, 0xFCFC, 0x7F, ...) in place
    // of a missing character. A round trip tells whether anything was lost; only
    // then is the text converted character by character.
    QByteArray whole = encodeOne(text);
    if (decode(whole) == text)
        return whole;

    QByteArray out;
    out.reserve(whole.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        const QStringView ch = text.mid(i, len);
        const QByteArray bytes = encodeOne(ch);
        if (!bytes.isEmpty() && decode(bytes) == ch)
            out += bytes;
        else
            out += '?';
        i += len;
    }
    return out;
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QStringDecoder decoder(m_name.constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray CodePage::encodeBase64(QStringView text) const
{
    return encode(text).toBase64();
}

QString CodePage::decodeBase64(QByteArrayView base64) const
{
    return decode(QByteArray::fromBase64(base64.toByteArray()));
}
