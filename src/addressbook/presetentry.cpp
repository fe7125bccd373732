/*
 * Turns a preset's name and contact ids into one line of text and takes such a line apart again.
 * Composing puts the ids behind the name's colon, and reading cuts at the last colon, so a name
 * may hold colons of its own. The automatic preset is recognised by its text alone.
 */
#include "addressbook/presetentry.h"

const QString PresetEntry::LastPresetName = QStringLiteral("<last preset>");

namespace {

bool isSeparator(QChar c)
{
    // Control characters count as separators along with the blank.
    return c == QLatin1Char(',') || c.unicode() <= 0x20;
}

} // namespace

QString PresetEntry::Compose(const QString &name, const QList<qint32> &ids)
{
    if (name.isEmpty())
        return {};
    QString text = name + QStringLiteral(":0,");
    for (const qint32 id : ids)
        text += QString::number(id) + QLatin1Char(',');
    // The last character is a comma even without ids: "Family:0," becomes "Family:0".
    text.chop(1);
    return text;
}

QString PresetEntry::Name(const QString &entry)
{
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? entry : entry.left(colon);
}

// The "0" behind the colon comes back as the first text: "Family:0,12" gives "0" and "12".
QStringList PresetEntry::IdTexts(const QString &entry)
{
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    const QString rest = entry.mid(colon + 1);
    QStringList texts;
    qsizetype i = 0;
    const qsizetype end = rest.size();
    while (i < end) {
        while (i < end && isSeparator(rest.at(i)))
            ++i;
        if (i >= end)
            break;
        QString text;
        if (rest.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < end) {
                if (rest.at(i) == QLatin1Char('"')) {
                    // Inside quotes a doubled quote stands for one quote character and does not
                    // end the group.
                    if (i + 1 < end && rest.at(i + 1) == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += rest.at(i++);
            }
        } else {
            while (i < end && !isSeparator(rest.at(i)))
                text += rest.at(i++);
        }
        texts.append(text);
    }
    return texts;
}

bool PresetEntry::IsLastPreset(const QString &entry)
{
    return entry.startsWith(LastPresetName);
}

qsizetype PresetEntry::IndexOfLastPreset(const QStringList &entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (IsLastPreset(entries.at(i)))
            return i;
    }
    return -1;
}
