#pragma once
// The machine's 8-bit code page: the one place where text becomes bytes for the
// wire, the settings file and the history files, and bytes become text again.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QString>

class CodePage
{
public:
    // A code page by its Windows number (1252, 1251, 932, ...). An unknown number
    // falls back to 1252.
    explicit CodePage(int windowsCodePage = 1252);

    // The code page Windows would pick as the ANSI code page for this locale.
    static int codePageForLocale(const QLocale &locale);
    static CodePage forLocale(const QLocale &locale);
    // The code page of the user's locale, chosen once per process.
    static const CodePage &system();

    int number() const { return m_number; }

    // Characters the code page lacks become "?".
    QByteArray encode(QStringView text) const;
    // Where those characters are: one span (in UTF-16 units) per character, in order.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Span &other) const = default;
    };
    QList<Span> lostCharacters(QStringView text) const;
    QString decode(QByteArrayView bytes) const;

    // Standard Base64 (with "+", "/" and "=" padding, no line breaks) of the
    // encoded text, and back.
    QByteArray encodeBase64(QStringView text) const;
    QString decodeBase64(QByteArrayView base64) const;

    // The text as it survives a trip through the code page.
    QString roundTrip(QStringView text) const { return decode(encode(text)); }

private:
    int m_number;
    QByteArray m_name;
};
