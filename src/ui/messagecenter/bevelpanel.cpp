#include "bevelpanel.h"

#include <QPainter>

BevelPanel::BevelPanel(const QColor &fill, QWidget *parent) : QWidget(parent), m_fill(fill)
{
    setContentsMargins(1, 1, 1, 1);
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(frameColor());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
