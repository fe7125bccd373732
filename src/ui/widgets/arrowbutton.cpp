#include "arrowbutton.h"

#include <QPainter>

ArrowButton::ArrowButton(QWidget *parent) : JButton(parent) {}

void ArrowButton::paintEvent(QPaintEvent *e)
{
    JButton::paintEvent(e);
    // A triangle 7 pixels wide and 4 high, in the caption's colour, in the middle.
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(captionColor());
    const int x = (width() - 7) / 2;
    const int y = (height() - 4) / 2;
    const QPoint points[] = {{x, y}, {x + 7, y}, {x + 3, y + 4}, {x + 4, y + 4}};
    painter.drawPolygon(points, 4);
}
