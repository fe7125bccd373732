#include "core/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>
#include <optional>
#include <vector>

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

namespace {

// ICU converters are slow to open by name, so each thread keeps one encoder and one
// decoder per code page and reuses them (a converter is not safe to share between
// threads). They are made in place and never moved: Qt 6.4 hands ICU the address of
// the converter's state, which a move would leave behind.
struct Converters {
    Converters(int number, const char *name)
        : number(number), encoder(name, QStringConverter::Flag::Stateless),
          decoder(name, QStringConverter::Flag::Stateless)
    {
        if (number >= 932 && number <= 950)
            return; // double-byte: a byte alone means nothing
        // In a single-byte code page every byte stands for itself, so the
        // converter's answer for each byte once gives a table that decodes as it
        // would, without a converter call per text.
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            const QString one = decoder.decode(QByteArrayView(&c, 1));
            if (one.size() != 1)
                return;
            table[size_t(byte)] = one.at(0).unicode();
        }
        singleByte = true;
    }

    int number;
    QStringEncoder encoder;
    QStringDecoder decoder;
    bool singleByte = false;
    std::array<char16_t, 256> table{};
};

// The value of a Base64 character, or -1.
constexpr std::array<qint8, 256> base64Values = [] {
    std::array<qint8, 256> values{};
    values.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        values[uchar(alphabet[i])] = qint8(i);
    return values;
}();

// Standard Base64 with its padding and nothing else in it, mapped byte by byte
// through the code page's table; none for any other text. On these texts Qt's
// decoder gives the same bytes.
std::optional<QString> decodeStrictBase64(QByteArrayView base64,
                                          const std::array<char16_t, 256> &table)
{
    const qsizetype size = base64.size();
    if (size % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    if (size > 0 && base64[size - 1] == '=')
        padding = size > 1 && base64[size - 2] == '=' ? 2 : 1;
    QString text(size / 4 * 3 - padding, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const end = out + text.size();
    for (qsizetype i = 0; i < size; i += 4) {
        quint32 group = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            const char c = base64[i + k];
            const qint8 value = base64Values[uchar(c)];
            // Only the padding may stand where a character is missing.
            if (value < 0 && !(c == '=' && i + k >= size - padding))
                return std::nullopt;
            group = (group << 6) | quint32(value < 0 ? 0 : value);
        }
        for (int shift = 16; shift >= 0 && out != end; shift -= 8)
            *out++ = table[(group >> shift) & 0xFF];
    }
    return text;
}

Converters &convertersFor(int number, const char *name)
{
    thread_local std::vector<std::unique_ptr<Converters>> cache;
    for (const auto &converters : cache) {
        if (converters->number == number)
            return *converters;
    }
    cache.push_back(std::make_unique<Converters>(number, name));
    return *cache.back();
}

} // namespace

namespace {

// Walks the text one character (one code point) at a time: visit(position, length,
// bytes) with the character's bytes, empty where the code page lacks it.
template <class Visit> void eachCharacter(Converters &converters, QStringView text, Visit &&visit)
{
    QString back;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        const QStringView ch = text.mid(i, len);
        QByteArray bytes = converters.encoder.encode(ch);
        back = converters.decoder.decode(bytes);
        if (back != ch)
            bytes.clear();
        visit(i, len, bytes);
        i += len;
    }
}

} // namespace

QByteArray CodePage::encode(QStringView text) const
{
    Converters &converters = convertersFor(m_number, m_name.constData());
    // ICU's converters put their own substitute (0x1A, 0xFCFC, 0x7F, ...) in place
    // of a missing character. A round trip tells whether anything was lost; only
    // then is the text looked at character by character, with the same converters.
    QByteArray whole = converters.encoder.encode(text);
    if (QString(converters.decoder.decode(whole)) == text)
        return whole;

    QByteArray out;
    out.reserve(whole.size());
    eachCharacter(converters, text, [&out](qsizetype, qsizetype, const QByteArray &bytes) {
        out += bytes.isEmpty() ? QByteArray("?") : bytes;
    });
    return out;
}

QList<CodePage::Span> CodePage::lostCharacters(QStringView text) const
{
    Converters &converters = convertersFor(m_number, m_name.constData());
    QList<Span> lost;
    if (QString(converters.decoder.decode(converters.encoder.encode(text))) == text)
        return lost;
    eachCharacter(converters, text,
                  [&lost](qsizetype start, qsizetype length, const QByteArray &bytes) {
                      if (bytes.isEmpty())
                          lost.append({start, length});
                  });
    return lost;
}

QString CodePage::decode(QByteArrayView bytes) const
{
    Converters &converters = convertersFor(m_number, m_name.constData());
    if (converters.singleByte) {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (const char c : bytes)
            *out++ = converters.table[uchar(c)];
        return text;
    }
    QString text = converters.decoder.decode(bytes);
    // The converter sizes its answer for the worst case; what is kept should not
    // carry that room along.
    if (text.capacity() > text.size() + 16)
        text.squeeze();
    return text;
}

QByteArray CodePage::encodeBase64(QStringView text) const
{
    return encode(text).toBase64();
}

QString CodePage::decodeBase64(QByteArrayView base64) const
{
    Converters &converters = convertersFor(m_number, m_name.constData());
    if (converters.singleByte) {
        // The usual case, a whole padded Base64 text of a single-byte code page,
        // goes straight from the Base64 characters to the text.
        std::optional<QString> text = decodeStrictBase64(base64, converters.table);
        if (text)
            return *std::move(text);
    }
    // Anything else as Qt reads it (skipping what is not Base64). The Base64 text
    // is read in place, not copied first.
    return decode(
        QByteArray::fromBase64(QByteArray::fromRawData(base64.constData(), base64.size())));
}
