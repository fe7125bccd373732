#pragma once
// The text of one recipient preset as the user's settings keep it: the name as
// typed, ":0", and the ids of the ticked contacts, each after a ",".

#include <QList>
#include <QString>
#include <QStringList>

class PresetEntry
{
public:
    // The preset the program keeps by itself when the main window closes.
    static const QString LastPresetName;

    // name + ":0," + each id + ","  without the last character: "Family:0,12,34",
    // or "Family:0" for nothing ticked. An empty name gives an empty text.
    static QString Compose(const QString &name, const QList<qint32> &ids);
    // Everything before the last ":". An entry without one (only an edited
    // settings file has such) is all name.
    static QString Name(const QString &entry);
    // What follows the last ":", split as comma text: commas and blanks separate,
    // double quotes group. An entry without ":" has no ids.
    static QStringList IdTexts(const QString &entry);
    // Whether this is the automatic entry: its text begins with "<last preset>".
    static bool IsLastPreset(const QString &entry);
    // The first automatic entry of a list, or -1.
    static qsizetype IndexOfLastPreset(const QStringList &entries);
};
