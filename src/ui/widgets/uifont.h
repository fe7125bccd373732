#pragma once
// The program's fonts: Tahoma at the pixel sizes it has at 96 dpi, falling back to the
// Arial-wide Liberation Sans, then the system sans-serif face, where Tahoma is not installed.

#include <QFont>
#include <QList>
#include <QString>

class QWidget;

class UiFont
{
public:
    // Tahoma at the given point size, as Windows sizes it at 96 dpi (8 pt -> 11 px).
    static QFont tahoma(int pointSize = 8);
    // Pixel height of a point size at 96 dpi, rounded as Windows rounds it.
    static int pixelsAt96Dpi(int pointSize);
    // The look every window of the program shares: Tahoma 8 pt, black on white.
    static void applyWindowLook(QWidget *window);
    // The symbol face of the small drop-down triangle ("6"), when the system has it.
    static bool hasMarlett();
    static QFont marlett(int pixelSize);

    // Debian's fonts-wine ships Tahoma, Tahoma Bold, Marlett and MS Sans Serif made to
    // the Windows metrics the layouts were drawn for, without registering them with
    // fontconfig. Adds to this process each of those faces the system lacks, from
    // that folder when it is there; returns the ids of the added font files (for
    // QFontDatabase::removeApplicationFont).
    static QList<int> addWineFonts(const QString &folder = wineFontFolder());
    static QString wineFontFolder() { return QStringLiteral("/usr/share/wine/fonts"); }
};
