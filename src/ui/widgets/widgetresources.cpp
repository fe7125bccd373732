/*
 * Turns picture paths into images: a bitmap keeps its own size, an SVG is drawn into a transparent
 * image of the asked size.
 */
#include "widgetresources.h"

#include <QPainter>
#include <QSvgRenderer>

static void initWidgetResources()
{
    Q_INIT_RESOURCE(widgets);
}

void WidgetResources::ensureLoaded()
{
    // A static local is initialized once, even when threads make the first call together.
    static const bool loaded = [] {
        initWidgetResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

QImage WidgetResources::image(const QString &path, const QSize &size, qreal devicePixelRatio)
{
    ensureLoaded();
    if (!path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QImage bitmap(path);
        return bitmap.convertToFormat(QImage::Format_ARGB32);
    }
    QSvgRenderer renderer(path);
    return image(renderer, size, devicePixelRatio);
}

QImage WidgetResources::image(QSvgRenderer &renderer, const QSize &size, qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Set after drawing, so that the painter works in device pixels: 16 x 16 at ratio 1.5 fills 24
    // x 24.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
