#include "ownerdrawnmenu.h"

#include "ui/widgets/ownerdrawnmenustyle.h"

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
    menu->ensurePolished();
    return menu->exec(topRight - QPoint(menu->sizeHint().width(), 0));
}
