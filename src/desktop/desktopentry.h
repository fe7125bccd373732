#pragma once
// The text of the program's freedesktop desktop entry, for the menu, the desktop
// folder and the session's autostart.

#include <QByteArray>
#include <QString>

class DesktopEntry
{
public:
    // The program's name on the desktop (the entry's Name).
    static QString name();
    // The whole entry, starting `executable` without arguments.
    static QByteArray text(const QString &executable);
    // The Exec value for a program without arguments: quoted, with the characters
    // that the quoting and the string value reserve escaped.
    static QString execValue(const QString &executable);
    // Text as a string value: backslashes doubled, control characters spelt out.
    static QString stringValue(const QString &text);
};
