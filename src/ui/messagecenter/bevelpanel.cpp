/*
 * Paints a filled box with a one-pixel frame and an optional centred caption.
 */
#include "bevelpanel.h"

#include <QPainter>

BevelPanel::BevelPanel(const QColor &fill, QWidget *parent) : QWidget(parent), m_fill(fill)
{
    setContentsMargins(1, 1, 1, 1);
}

void BevelPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, m_caption);
    }
    painter.setPen(frameColor());
    // drawRect with a one-pixel pen reaches one pixel past the width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
