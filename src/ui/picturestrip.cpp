#include "picturestrip.h"

#include "ui/uiresources.h"

#include <QPainter>

PictureStrip::PictureStrip(const QString &picture, QWidget *parent)
    : QWidget(parent), m_picture(picture)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureStrip::paintEvent(QPaintEvent *)
{
    // The strips' pictures stretch freely, so they are drawn at the widget's own size.
    const qreal ratio = devicePixelRatioF();
    if (m_cache.isNull() || m_cache.size() != (QSizeF(size()) * ratio).toSize())
        m_cache = UiResources::image(m_picture, size(), ratio);
    QPainter painter(this);
    painter.drawImage(rect(), m_cache);
}
