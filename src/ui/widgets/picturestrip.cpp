#include "picturestrip.h"

#include "ui/widgets/widgetresources.h"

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
    if (m_cache.isNull() || m_cache.size() != (QSizeF(size()) * ratio).toSize()) {
        const QString path = QStringLiteral(":/widgets/strips/%1.svg").arg(m_picture);
        m_cache = WidgetResources::image(path, size(), ratio);
    }
    QPainter painter(this);
    painter.drawImage(rect(), m_cache);
}
