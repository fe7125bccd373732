/*
 * Gives menus the owner-drawn style and computes where right-aligned ones open. applyLook() styles
 * a menu and walks its present submenus, while the style object watches for later ones. The "Plus
 * only" mark is a dynamic property of the action, so each menu showing that action finds the same
 * mark when it paints.
 */
#include "ownerdrawnmenu.h"

#include "ui/widgets/ownerdrawnmenustyle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>

namespace {

constexpr char kPlusOnlyProperty[] = "ovikPlusOnly";

} // namespace

OwnerDrawnMenu::OwnerDrawnMenu(QWidget *parent) : QMenu(parent)
{
    applyLook(this);
}

OwnerDrawnMenu::OwnerDrawnMenu(const QString &title, QWidget *parent) : QMenu(title, parent)
{
    applyLook(this);
}

void OwnerDrawnMenu::applyLook(QMenu *menu)
{
    // The style is set before the submenus are visited, so a menu met again, by any route, stops
    // here.
    if (!menu || hasLook(menu))
        return;
    // Each menu owns its style object, so a submenu that outlives its parent keeps it.
    menu->setStyle(new OwnerDrawnMenuStyle(menu));
    // Separators are drawn where they stand, leading and doubled ones included.
    menu->setSeparatorsCollapsible(false);
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (QMenu *submenu = QMenu::menuInAction(action))
            applyLook(submenu);
    }
}

bool OwnerDrawnMenu::hasLook(const QMenu *menu)
{
    return menu && qobject_cast<const OwnerDrawnMenuStyle *>(menu->style());
}

void OwnerDrawnMenu::setPlusOnly(QAction *action, bool on)
{
    if (!action || isPlusOnly(action) == on)
        return;
    action->setProperty(kPlusOnlyProperty, on);
    // Lets the menus showing the item repaint it.
    for (QObject *object : action->associatedObjects()) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->update();
    }
}

bool OwnerDrawnMenu::isPlusOnly(const QAction *action)
{
    return action && action->property(kPlusOnlyProperty).toBool();
}

QAction *OwnerDrawnMenu::execRightAligned(QMenu *menu, const QPoint &topRight)
{
    if (!menu)
        return nullptr;
    // Polishing first makes the size hint reflect the final style and font; the width decides the
    // left edge.
    menu->ensurePolished();
    return menu->exec(topRight - QPoint(menu->sizeHint().width(), 0));
}

QPoint OwnerDrawnMenu::rightAlignedCorner(QMenu *menu, const QRect &anchor)
{
    // right() and bottom() of a QRect are the last pixels inside it, hence the added ones.
    const QPoint below(anchor.right() + 1, anchor.bottom() + 1);
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!menu || !screen)
        return below;
    menu->ensurePolished();
    const QRect room = screen->availableGeometry();
    // A long menu scrolls within the screen's height.
    const int height = std::min(menu->sizeHint().height(), room.height());
    // On a screen with rows 0 to 1079, an anchor from 970 to 999 and a 200-pixel menu need 1200
    // rows below, so the menu opens at 970 - 200 = 770.
    if (below.y() + height <= room.bottom() + 1 || anchor.top() - height < room.top())
        return below;
    return {anchor.right() + 1, anchor.top() - height};
}

QAction *OwnerDrawnMenu::execRightAlignedBeside(QMenu *menu, const QRect &anchor)
{
    return execRightAligned(menu, rightAlignedCorner(menu, anchor));
}
