/*
 * Presents one contact tree node to assistive tools, reading its answers from the view and the
 * model at each call. The object holds just a guarded view pointer and a persistent index, so it
 * may outlive both the view and the row; isValid() tells, and the text, rectangle, state and
 * action methods check it first. Actions go back to the view through pressNode, the same call for
 * label and image.
 */
#include "accessiblecontactnode.h"

#include "addressbook/contacttreemodel.h"
#include "ui/messagecenter/contacttreeview.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QWindow>

AccessibleContactNode::AccessibleContactNode(ContactTreeView *view, const QModelIndex &node)
    : m_view(view), m_node(node)
{
}

QString AccessibleContactNode::unreadText()
{
    return QCoreApplication::translate("AccessibleContactNode", "unread reply");
}

bool AccessibleContactNode::isValid() const
{
    // The view pointer turns null when the view is destroyed, and the persistent index turns
    // invalid when its row is removed.
    return m_view && m_node.isValid();
}

QWindow *AccessibleContactNode::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleContactNode::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *AccessibleContactNode::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface *AccessibleContactNode::child(int) const
{
    return nullptr;
}

int AccessibleContactNode::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

int AccessibleContactNode::image() const
{
    // An invalid node would give 0 here, which could pass for a real image, so callers check
    // isValid() first.
    return m_node.data(ContactTreeModel::ImageRole).toInt();
}

QString AccessibleContactNode::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        // The model's accessible text wins; the visible label stands in when there is none.
        const QString name = m_node.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? m_node.data(Qt::DisplayRole).toString() : name;
    }
    case QAccessible::Description: {
        const int shown = image();
        return shown == ContactTreeModel::UnreadUnticked || shown == ContactTreeModel::UnreadTicked
                   ? unreadText()
                   : QString();
    }
    default: return {};
    }
}

void AccessibleContactNode::setText(QAccessible::Text, const QString &) {}

QRect AccessibleContactNode::rect() const
{
    if (!isValid())
        return {};
    // visualRect is in viewport coordinates, so the viewport does the mapping, not the view with
    // its frame and header.
    const QRect shown = m_view->visualRect(m_node);
    return {m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
}

QAccessible::State AccessibleContactNode::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // The tick image is the node's check box.
    const int shown = image();
    state.checkable = true;
    // A partly ticked group is reported as mixed and not as checked; a ticked contact with an
    // unread reply counts as checked.
    state.checked = shown == ContactTreeModel::GroupAllTicked ||
                    shown == ContactTreeModel::ContactTicked ||
                    shown == ContactTreeModel::UnreadTicked;
    state.checkStateMixed = shown == ContactTreeModel::GroupPartlyTicked;
    state.selectable = true;
    state.focusable = true;
    state.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
    state.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
    state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(m_node);
    state.focused = m_view->hasFocus() && m_view->currentIndex() == m_node;
    state.expandable = m_view->model()->hasChildren(m_node);
    state.expanded = state.expandable && m_view->isExpanded(m_node);
    // A node inside a closed group has an empty rectangle, which intersects nothing, so it counts
    // as invisible just like one scrolled out of sight.
    state.invisible =
        !m_view->isVisible() || !m_view->viewport()->rect().intersects(m_view->visualRect(m_node));
    return state;
}

void *AccessibleContactNode::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the action interface is a second base class with its own address inside
    // the object, which a plain this turned into void* would miss.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList AccessibleContactNode::actionNames() const
{
    return {pressAction(), toggleAction()};
}

void AccessibleContactNode::doAction(const QString &actionName)
{
    if (!isValid() || !m_view->isEnabled())
        return;
    // The flag tells pressNode which part was hit: false for the label, true for the tick image.
    if (actionName == pressAction())
        m_view->pressNode(m_node, false);
    else if (actionName == toggleAction())
        m_view->pressNode(m_node, true);
}

QStringList AccessibleContactNode::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction())
        return {QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText)};
    if (actionName == toggleAction())
        return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
    return {};
}
