#include "uifont.h"

QFont UiFont::tahoma(int pointSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelsAt96Dpi(pointSize));
    return font;
}

int UiFont::pixelsAt96Dpi(int pointSize)
{
    return (pointSize * 96 + 36) / 72;
}
