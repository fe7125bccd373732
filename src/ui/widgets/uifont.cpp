#include "uifont.h"

#include <QPalette>
#include <QWidget>

QFont UiFont::tahoma(int pointSize)
{
    QFont font(QStringLiteral("Tahoma"));
    // Without Tahoma, a face with Arial's widths keeps every caption inside the room
    // the layout gives it; the usual sans-serif fallback runs a tenth wider.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelsAt96Dpi(pointSize));
    return font;
}

int UiFont::pixelsAt96Dpi(int pointSize)
{
    return (pointSize * 96 + 36) / 72;
}

void UiFont::applyWindowLook(QWidget *window)
{
    window->setFont(tahoma(8));
    window->setAutoFillBackground(true);
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(colours);
}
