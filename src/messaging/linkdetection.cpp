/*
 * Scans a text once from left to right for addresses. At each position prefixAt() looks for a
 * known beginning, endsAddress() bounds the run after it, and trimmedLength() gives back
 * punctuation that belongs to the sentence. What remains must pass isOpenableLink() as a QUrl
 * before it is listed.
 */
#include "messaging/linkdetection.h"

#include <QString>

#include <array>

namespace {

const std::array<QLatin1String, 3> prefixes{QLatin1String("http://"), QLatin1String("https://"),
                                            QLatin1String("www.")};

bool endsAddress(QChar c)
{
    if (c.isSpace() || c.category() == QChar::Other_Control)
        return true;
    static const QLatin1String stops("<>\"{}|\\^`");
    return stops.contains(c);
}

// The prefix an address starts with at position i, or none.
qsizetype prefixAt(QStringView text, qsizetype i)
{
    if (i > 0) {
        const QChar before = text.at(i - 1);
        if (before.isLetterOrNumber())
            return 0;
    }
    for (const QLatin1String &prefix : prefixes) {
        if (text.mid(i).startsWith(prefix, Qt::CaseInsensitive)) {
            // "www." after a dot or an "@" is part of a longer name.
            if (prefix == QLatin1String("www.") && i > 0 &&
                QLatin1String(".@-_").contains(text.at(i - 1)))
                return 0;
            return prefix.size();
        }
    }
    return 0;
}

// The length without trailing punctuation; a closing bracket stays when the
// address opened it.
qsizetype trimmedLength(QStringView candidate)
{
    qsizetype length = candidate.size();
    while (length > 0) {
        const QChar last = candidate.at(length - 1);
        const QStringView kept = candidate.first(length);
        const bool punctuation = QLatin1String(".,;:!?'").contains(last);
        const bool unopenedParenthesis =
            last == QLatin1Char(')') && kept.count(QLatin1Char('(')) < kept.count(QLatin1Char(')'));
        const bool unopenedBracket =
            last == QLatin1Char(']') && kept.count(QLatin1Char('[')) < kept.count(QLatin1Char(']'));
        if (!punctuation && !unopenedParenthesis && !unopenedBracket)
            break;
        --length;
    }
    return length;
}

} // namespace

QList<TextLink> FindLinks(QStringView text)
{
    QList<TextLink> links;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype prefix = prefixAt(text, i);
        if (prefix == 0) {
            ++i;
            continue;
        }
        qsizetype end = i + prefix;
        while (end < n && !endsAddress(text.at(end)))
            ++end;
        const qsizetype length = trimmedLength(text.sliced(i, end - i));
        if (length > prefix) {
            const QStringView address = text.sliced(i, length);
            QString written = address.toString();
            // Without a scheme QUrl would read the name as a relative path with no host, and the
            // check below would refuse it. The link's start and length still refer to the text as
            // written.
            if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
                written.prepend(QLatin1String("http://"));
            const QUrl url(written);
            if (isOpenableLink(url)) {
                links << TextLink{i, length, url};
                i += length;
                continue;
            }
        }
        // Steps over the prefix alone, not the whole refused run, so an address starting later
        // inside that run can still be found.
        i += prefix;
    }
    return links;
}

bool isOpenableLink(const QUrl &url)
{
    // The host is asked for separately, since a URL can be valid without one.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}
