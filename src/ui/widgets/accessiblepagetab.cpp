/*
 * Answers accessibility questions about one tool bar item by asking the bar each time, so nothing
 * about the item is cached here. Name, rectangle and press first check isValid(), because a client
 * may hold the tab after the bar is gone. A press goes to the bar's selectItem(), and the selected
 * state is read back from the bar.
 */
#include "accessiblepagetab.h"

#include "ui/widgets/toolbar.h"

#include <QWidget>
#include <QWindow>

AccessiblePageTab::AccessiblePageTab(ToolBar *bar, int index) : m_bar(bar), m_index(index) {}

bool AccessiblePageTab::isValid() const
{
    // Only the upper bound is checked, so the index given to the constructor must not be negative.
    return m_bar && m_index < m_bar->count();
}

QWindow *AccessiblePageTab::window() const
{
    // The native handle belongs to the top-level widget and is null until that window has been
    // created.
    return m_bar ? m_bar->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessiblePageTab::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *AccessiblePageTab::parent() const
{
    return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
}

QAccessibleInterface *AccessiblePageTab::child(int) const
{
    return nullptr;
}

int AccessiblePageTab::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString AccessiblePageTab::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    return m_bar->item(m_index).caption;
}

void AccessiblePageTab::setText(QAccessible::Text, const QString &) {}

QRect AccessiblePageTab::rect() const
{
    if (!isValid())
        return {};
    const QRect item = m_bar->item(m_index).rect;
    // Item rectangles are in the bar's coordinates, while accessibility wants global ones; the
    // size stays as it is.
    return {m_bar->mapToGlobal(item.topLeft()), item.size()};
}

QAccessible::State AccessiblePageTab::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = m_bar->selectedIndex() == m_index;
    state.focusable = m_bar->focusPolicy() != Qt::NoFocus;
    // The bar holds the keyboard focus for its items, so the selected one counts as focused.
    state.focused = state.selected && m_bar->hasFocus();
    state.hotTracked = m_bar->hoverIndex() == m_index;
    state.invisible = !m_bar->isVisible();
    state.disabled = !m_bar->isEnabled();
    return state;
}

void *AccessiblePageTab::interface_cast(QAccessible::InterfaceType type)
{
    // Qt finds the press action only through this cast; the two bases have different addresses,
    // hence the static_cast before it becomes a void pointer.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList AccessiblePageTab::actionNames() const
{
    return {pressAction()};
}

void AccessiblePageTab::doAction(const QString &actionName)
{
    if (actionName == pressAction() && isValid() && m_bar->isEnabled())
        m_bar->selectItem(m_index);
}

QStringList AccessiblePageTab::keyBindingsForAction(const QString &) const
{
    return {};
}
