#pragma once
// The pictures of the drawn controls, compiled into this library.

#include <QImage>
#include <QSize>
#include <QString>

class QSvgRenderer;

class WidgetResources
{
public:
    // Makes the library's resources available; safe to call any number of times.
    static void ensureLoaded();
    // The picture at `path` (SVG or bitmap) as an image of `size` logical pixels at
    // `devicePixelRatio`; an SVG is drawn at that resolution, a bitmap is taken as it is.
    static QImage image(const QString &path, const QSize &size, qreal devicePixelRatio = 1.0);
    // An SVG picture already read, drawn the same way; for one picture at several sizes.
    static QImage image(QSvgRenderer &renderer, const QSize &size, qreal devicePixelRatio = 1.0);
};
