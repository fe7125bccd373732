#include "arrowbutton.h"

#include "ui/widgets/uifont.h"

#include <QPainter>

ArrowButton::ArrowButton(QWidget *parent) : JButton(parent) {}

void ArrowButton::paintEvent(QPaintEvent *e)
{
    JButton::paintEvent(e);
    QPainter painter(this);
    if (UiFont::hasMarlett()) {
        // The symbol face's "6": the small down-pointing triangle.
        painter.setFont(UiFont::marlett(12));
        painter.setPen(captionColor());
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("6"));
        return;
    }
    // Without it, a triangle 7 pixels wide and 4 high, in the caption's colour, in the middle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(captionColor());
    const int x = (width() - 7) / 2;
    const int y = (height() - 4) / 2;
    const QPoint points[] = {{x, y}, {x + 7, y}, {x + 3, y + 4}, {x + 4, y + 4}};
    painter.drawPolygon(points, 4);
}
