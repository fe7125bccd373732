/*
 * Turns the command's answer into a complete value: it starts from the current options and the
 * built-in banner values, then overwrites only what the answer supplies. A failed command thus
 * returns the starting values unchanged.
 */
#include "signin/extdataanswer.h"

#include "protocol/resultcodes.h"

ExtDataAnswer ExtDataAnswer::read(const QString &result, const QStringList &lines,
                                  const ExtData &current, const QString &webSite)
{
    ExtDataAnswer answer;
    answer.accountExtData = current;
    answer.defaultClickUrl = webSite;
    answer.defaultHint = builtInHint();
    if (result != ResultCode::OK)
        return answer;

    const auto flag = [](const QString &line) { return line == QLatin1String("1"); };
    ExtData &ext = answer.accountExtData;
    // Held aside because the banner values count only with all eight lines; an empty one still
    // leaves its built-in value.
    QString clickUrl;
    QString hint;
    // Applied in order until the first missing line.
    const qsizetype count = std::min<qsizetype>(lines.size(), 8);
    // With five lines, indexes 0 to 4 are applied, so forwardReplies is new while the three
    // options after it stay as in current.
    for (qsizetype i = 0; i < count; ++i) {
        const QString &line = lines.at(i);
        switch (i) {
        case 0:
            answer.countriesApplied = true;
            answer.countriesUrl = line;
            break;
        case 1: clickUrl = line; break;
        case 2: hint = line; break;
        case 3: answer.plusAccount = flag(line); break;
        case 4: ext.forwardReplies = flag(line); break;
        case 5: ext.repliesNumber = line; break;
        case 6: ext.incomingAll = flag(line); break;
        case 7: ext.emailOnResponse = flag(line); break;
        }
    }
    // A short answer keeps the built-in banner values even when it had lines 2 and 3.
    if (count == 8) {
        if (!clickUrl.isEmpty())
            answer.defaultClickUrl = clickUrl;
        if (!hint.isEmpty())
            answer.defaultHint = hint;
    }
    return answer;
}
