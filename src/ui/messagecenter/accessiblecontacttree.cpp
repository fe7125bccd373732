/*
 * Offers the contact tree to assistive tools as a flat list of children: the header at 0, then the
 * nodes shown, from 1. rows() builds that list on demand by walking the view, and signals from
 * view and model merely mark it dirty. Node interfaces are made on first use by nodeInterface and
 * cached by index until the model's structure changes. The const queries do this work, which is
 * why the caches are mutable.
 */
#include "accessiblecontacttree.h"

#include "ui/messagecenter/accessiblecontactnode.h"
#include "ui/messagecenter/contacttreeview.h"

#include <QHeaderView>

AccessibleContactTree::AccessibleContactTree(ContactTreeView *view)
    : QAccessibleWidget(view, QAccessible::Tree)
{
    // Opening or closing a group changes which nodes are shown.
    QObject::connect(view, &QTreeView::expanded, &m_watcher, [this] { m_dirty = true; });
    QObject::connect(view, &QTreeView::collapsed, &m_watcher, [this] { m_dirty = true; });
}

AccessibleContactTree::~AccessibleContactTree()
{
    // The node interfaces are registered with QAccessible, which keeps them until they are deleted
    // by id.
    forgetNodes();
}

QAccessibleInterface *AccessibleContactTree::create(QObject *object)
{
    auto *view = qobject_cast<ContactTreeView *>(object);
    // Null for another kind of object, as an accessibility factory must answer for what it does
    // not handle.
    return view ? new AccessibleContactTree(view) : nullptr;
}

ContactTreeView *AccessibleContactTree::view() const
{
    return static_cast<ContactTreeView *>(widget());
}

void AccessibleContactTree::watch(QAbstractItemModel *model) const
{
    // Drops all connections from the old model to the watcher; those from the view have another
    // sender and stay.
    if (m_model)
        QObject::disconnect(m_model, nullptr, &m_watcher, nullptr);
    forgetNodes();
    m_model = model;
    m_dirty = true;
    if (!model)
        return;
    // The nodes' interfaces are keyed by index, which a move or a sort changes.
    const auto changed = [this] {
        m_dirty = true;
        forgetNodes();
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, &m_watcher, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_watcher, changed);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_watcher, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_watcher, changed);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_watcher, changed);
    QObject::connect(model, &QAbstractItemModel::dataChanged, &m_watcher,
                     [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         nodesChanged(topLeft, bottomRight);
                     });
}

void AccessibleContactTree::forgetNodes() const
{
    for (const QAccessible::Id id : std::as_const(m_nodes))
        QAccessible::deleteAccessibleInterface(id);
    m_nodes.clear();
}

void AccessibleContactTree::nodesChanged(const QModelIndex &topLeft,
                                         const QModelIndex &bottomRight) const
{
    // A tick or an unread mark changed: a screen reader hears it on the node it is on.
    const QModelIndex current = view()->currentIndex();
    // Speaks up just when the current node lies in the changed range: for rows 2 to 4 under the
    // same parent, a current row 3 is reported and a current row 5 is not.
    if (!QAccessible::isActive() || !current.isValid() || current.parent() != topLeft.parent() ||
        current.row() < topLeft.row() || current.row() > bottomRight.row())
        return;
    QAccessible::State changed;
    // In this event the flags name the states that changed, not their new values; the listener
    // reads those from state().
    changed.checked = true;
    changed.checkStateMixed = true;
    QAccessibleStateChangeEvent event(nodeInterface(current), changed);
    QAccessible::updateAccessibility(&event);
}

const QList<QModelIndex> &AccessibleContactTree::rows() const
{
    // A new model on the view is noticed here, at the next query, and the caches of the old one
    // are dropped.
    if (view()->model() != m_model)
        watch(view()->model());
    if (!m_dirty)
        return m_rows;
    m_rows.clear();
    m_rowOf.clear();
    if (m_model) {
        // indexBelow steps through the nodes as displayed, entering open groups and skipping the
        // contents of closed ones. m_rowOf records the reverse mapping for indexOfChild.
        for (QModelIndex node = m_model->index(0, 0, view()->rootIndex()); node.isValid();
             node = view()->indexBelow(node)) {
            m_rowOf.insert(node, static_cast<int>(m_rows.size()));
            m_rows.append(node);
        }
    }
    m_dirty = false;
    return m_rows;
}

QAccessibleInterface *AccessibleContactTree::nodeInterface(const QModelIndex &node) const
{
    // An index of another model must not enter the cache, as this view could not place it.
    if (!node.isValid() || node.model() != view()->model())
        return nullptr;
    const auto found = m_nodes.constFind(node);
    if (found != m_nodes.constEnd())
        return QAccessible::accessibleInterface(found.value());
    auto *iface = new AccessibleContactNode(view(), node);
    // Registering passes ownership to QAccessible; just the id is kept here.
    m_nodes.insert(node, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int AccessibleContactTree::childCount() const
{
    // QTreeView counts its header as the first child, shown or not.
    return static_cast<int>(rows().size()) + 1;
}

QAccessibleInterface *AccessibleContactTree::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(view()->header());
    const QList<QModelIndex> &shown = rows();
    if (index < 1 || index > shown.size())
        return nullptr;
    // Child 1 is row 0, as the header takes index 0: with 3 nodes shown, childCount() is 4 and the
    // valid indexes are 0 to 3.
    return nodeInterface(shown.at(index - 1));
}

int AccessibleContactTree::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() && child->object() == view()->header())
        return 0;
    if (child->role() != QAccessible::TreeItem)
        return -1;
    // The cast relies on tree items passed in being AccessibleContactNode objects; the role test
    // above rules out other children.
    const QModelIndex node = static_cast<const AccessibleContactNode *>(child)->node();
    // Called for its side effect: it brings m_rowOf up to date before the lookup. A node hidden in
    // a closed group is not found and gives -1.
    rows();
    const int row = m_rowOf.value(node, -1);
    return row < 0 ? -1 : row + 1;
}

QAccessibleInterface *AccessibleContactTree::childAt(int x, int y) const
{
    // x and y are screen coordinates, while indexAt wants viewport ones.
    const QPoint pos = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex node = view()->indexAt(pos);
    return node.isValid() ? nodeInterface(node) : nullptr;
}

QAccessibleInterface *AccessibleContactTree::focusChild() const
{
    if (!view()->hasFocus())
        return nullptr;
    return nodeInterface(view()->currentIndex());
}
