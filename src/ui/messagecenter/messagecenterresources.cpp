/*
 * Hands out icons, images and a sound address from resources compiled into a library, registering
 * them on first need, so callers need no set-up order.
 */
#include "messagecenterresources.h"

#include "ui/widgets/widgetresources.h"

// Stands outside any class or namespace because Q_INIT_RESOURCE declares the function it calls and
// would otherwise look for it in that scope.
static void initMessageCenterResources()
{
    Q_INIT_RESOURCE(messagecenter);
}

void MessageCenterResources::ensureLoaded()
{
    // A static local runs its initialiser once, so later calls cost only a check.
    static const bool loaded = [] {
        initMessageCenterResources();
        WidgetResources::ensureLoaded();
        return true;
    }();
    Q_UNUSED(loaded);
}

QIcon MessageCenterResources::treeImage(int index)
{
    ensureLoaded();
    // With TreeImageCount 7, indexes 0 to 6 pass; -1 or 7 gives a null icon.
    if (index < 0 || index >= TreeImageCount)
        return {};
    // Drawn once per usual screen scale, so the SVG stays sharp there rather than being
    // shrunk from the next larger drawing.
    const QString path = QStringLiteral(":/messagecenter/tree-%1.svg").arg(index);
    QIcon icon;
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        icon.addPixmap(QPixmap::fromImage(WidgetResources::image(path, QSize(16, 16), ratio)));
    return icon;
}

QImage MessageCenterResources::infoImage(qreal devicePixelRatio)
{
    ensureLoaded();
    return WidgetResources::image(QStringLiteral(":/messagecenter/info.svg"), QSize(20, 18),
                                  devicePixelRatio);
}

QUrl MessageCenterResources::messageSound()
{
    ensureLoaded();
    return QUrl(QStringLiteral("qrc:/messagecenter/MESSAGE_WAV"));
}
