#pragma once
// The windows' own pictures (logos, icons, strips), compiled into the ui library.

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

class UiResources
{
public:
    // Makes the library's pictures (and those of the drawn controls) available.
    static void ensureLoaded();
    // The picture ":/ui/<name>.svg" drawn at `size` logical pixels.
    static QImage image(const QString &name, const QSize &size, qreal devicePixelRatio = 1.0);
    // The picture as an icon, drawn crisply at the usual icon sizes.
    static QIcon icon(const QString &name);
    static QString path(const QString &name);
};
