#pragma once
// The program's fonts: Tahoma at the pixel sizes it has at 96 dpi, falling back to the
// Arial-wide Liberation Sans, then the system sans-serif face, where Tahoma is not installed.

#include <QFont>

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
};
