/*
 * Finds the windows' SVG pictures by name and draws them through WidgetResources. image and icon
 * load the resources themselves; path only builds the address, "logo" giving ":/ui/logo.svg".
 */
#include "uiresources.h"

#include "ui/widgets/widgetresources.h"

#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

// Stands outside the class and any namespace, because Q_INIT_RESOURCE declares a global function.
static void initUiResources()
{
    Q_INIT_RESOURCE(ui);
}

void UiResources::ensureLoaded()
{
    // A static local is initialised once, so later calls cost next to nothing.
    static const bool loaded = [] {
        initUiResources();
        WidgetResources::ensureLoaded();
        return true;
    }();
    Q_UNUSED(loaded);
}

QString UiResources::path(const QString &name)
{
    return QStringLiteral(":/ui/") + name + QStringLiteral(".svg");
}

QImage UiResources::image(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    ensureLoaded();
    return WidgetResources::image(path(name), size, devicePixelRatio);
}

QIcon UiResources::icon(const QString &name)
{
    ensureLoaded();
    // Read once for every size: the sign-in window's icon is made before it is shown.
    QSvgRenderer renderer(path(name));
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(WidgetResources::image(renderer, QSize(side, side))));
    return icon;
}
