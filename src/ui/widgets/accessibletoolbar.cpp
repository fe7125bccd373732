/*
 * Exposes the tool bar's items as child tabs, made on first request and then reused. Each tab is
 * registered with Qt and remembered by its id, at the same position as its item. Lookups by index,
 * by point and by focus all end in child().
 */
#include "accessibletoolbar.h"

#include "ui/widgets/accessiblepagetab.h"
#include "ui/widgets/toolbar.h"

AccessibleToolBar::AccessibleToolBar(ToolBar *bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

AccessibleToolBar::~AccessibleToolBar()
{
    // Registered interfaces stay in Qt's cache until deleted by id, so the tabs must be given back
    // here.
    for (const QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *AccessibleToolBar::create(QObject *object)
{
    auto *bar = qobject_cast<ToolBar *>(object);
    return bar ? new AccessibleToolBar(bar) : nullptr;
}

ToolBar *AccessibleToolBar::bar() const
{
    return static_cast<ToolBar *>(widget());
}

int AccessibleToolBar::childCount() const
{
    return bar()->count();
}

QAccessibleInterface *AccessibleToolBar::child(int index) const
{
    if (index < 0 || index >= bar()->count())
        return nullptr;
    // Fills the list up to the wanted item so that position and item index stay equal: with one
    // tab made, child(3) makes tabs 1, 2 and 3.
    while (m_tabs.size() <= index) {
        auto *tab = new AccessiblePageTab(bar(), static_cast<int>(m_tabs.size()));
        m_tabs.append(QAccessible::registerAccessibleInterface(tab));
    }
    return QAccessible::accessibleInterface(m_tabs.at(index));
}

int AccessibleToolBar::indexOfChild(const QAccessibleInterface *child) const
{
    // The role is checked before the cast below, and the comparison after it rejects a tab of
    // another bar with the same index.
    if (!child || child->role() != QAccessible::PageTab)
        return -1;
    const int index = static_cast<const AccessiblePageTab *>(child)->index();
    return index < m_tabs.size() && QAccessible::accessibleInterface(m_tabs.at(index)) == child
               ? index
               : -1;
}

QAccessibleInterface *AccessibleToolBar::childAt(int x, int y) const
{
    // A point that yields an index outside the items gives null through child()'s range check.
    return child(bar()->itemAt(bar()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface *AccessibleToolBar::focusChild() const
{
    return bar()->hasFocus() ? child(bar()->selectedIndex()) : nullptr;
}
