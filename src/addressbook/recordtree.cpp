/*
 * Keeps the tree's structure and tells the views about its changes. An index carries a pointer in
 * its internal id: a group's index its own node, a contact's index the node of its group with the
 * lowest bit set, so contacts need no node. Every change here therefore has to keep three things
 * in step: the children's order, the row stored in each group's node, and the persistent indexes.
 * Looking a record up goes through a map that is dropped when nodes come, go or change group, and
 * is built again on the next search.
 */
#include "addressbook/recordtree.h"

RecordTree::RecordTree(QObject *parent) : QAbstractItemModel(parent)
{
    // The tag sits in the lowest bit of a node's address, which is free only when nodes are
    // aligned to more than one byte.
    static_assert(alignof(Node) > ContactTag);
}

RecordTree::~RecordTree() = default;

// --- the item model ---------------------------------------------------------------

// A view asks for every shown node, so this skips hasIndex and its further calls.
QModelIndex RecordTree::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return row == 0 ? indexOf(&m_root) : QModelIndex();
    if (parent.column() != 0)
        return {};
    // A contact's index yields no group node, so a contact has no children.
    const Node *group = groupNodeOf(parent);
    if (!group || row >= int(group->children.size()))
        return {};
    return childIndex(group, row);
}

QModelIndex RecordTree::parent(const QModelIndex &child) const
{
    const Ref ref = refOf(child);
    // The root's parent is null, which indexOf turns into the invalid index a top-level node
    // needs.
    return ref ? indexOf(ref.parent) : QModelIndex();
}

int RecordTree::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    const Node *group = groupNodeOf(parent);
    return group ? int(group->children.size()) : 0;
}

int RecordTree::columnCount(const QModelIndex &) const
{
    return 1;
}

void RecordTree::forEachNode(const NodeVisitor &visit) const
{
    // The root is nobody's child, so visitBelow does not reach it and it is visited here first.
    if (!visit(rootIndex(), *m_root.record))
        return;
    visitBelow(&m_root, [&](const Node *group, int row, const Child &child) {
        return visit(childIndex(group, row), *child.record);
    });
}

QModelIndex RecordTree::findNode(const ContactData *record) const
{
    if (!m_nodeByRecordValid) {
        m_nodeByRecord.clear();
        visitBelow(&m_root, [this](const Node *group, int row, const Child &child) {
            // a record has one node
            m_nodeByRecord.insert(child.record, child.node
                                                    ? std::pair{child.node, -1}
                                                    : std::pair{const_cast<Node *>(group), row});
            return true;
        });
        m_nodeByRecordValid = true;
    }
    const auto found = m_nodeByRecord.constFind(record);
    if (found == m_nodeByRecord.cend())
        return {};
    // A group's row is read from its node, which sorting renumbers, so the map stays usable after
    // a sort. Only a contact's remembered row can be out of date.
    const auto [node, row] = *found;
    if (row < 0)
        return indexOf(node);
    // A sort since may have moved the contact within its group.
    if (size_t(row) < node->children.size() && node->children[size_t(row)].record == record)
        return childIndex(node, row);
    // A sort never takes a contact out of its group, so searching this one group is enough.
    for (size_t at = 0; at < node->children.size(); ++at) {
        if (node->children[at].record == record)
            return childIndex(node, int(at));
    }
    return {};
}

// --- building ---------------------------------------------------------------------

void RecordTree::dropNodes()
{
    m_root.children.clear();
    m_nodes.clear();
    nodesChanged();
}

RecordTree::Node *RecordTree::appendGroupNode(Node *parent, ContactData *record, const Label *label)
{
    // Appending to a deque leaves the nodes already in it at their addresses, which children,
    // parent links and indexes point to.
    Node *group =
        &m_nodes.emplace_back(Node{record, parent, int(parent->children.size()), label, {}});
    parent->children.push_back(Child{record, label, group});
    return group;
}

void RecordTree::renumber(Node *parent, int from)
{
    for (size_t row = size_t(from); row < parent->children.size(); ++row) {
        if (Node *node = parent->children[row].node)
            node->row = int(row);
    }
}

void RecordTree::nodesChanged()
{
    m_nodeByRecord.clear();
    m_nodeByRecordValid = false;
}

// --- changes in place -------------------------------------------------------------

QModelIndex RecordTree::appendChild(Node *parent, ContactData *record, const Label *label,
                                    bool group)
{
    const int row = int(parent->children.size());
    beginInsertRows(indexOf(parent), row, row);
    Node *node = nullptr;
    if (group)
        node = &m_nodes.emplace_back(Node{record, parent, row, label, {}});
    parent->children.push_back(Child{record, label, node});
    // The map is dropped before the end signal, so a slot that looks up a record at once does not
    // get the old places.
    nodesChanged();
    endInsertRows();
    return childIndex(parent, row);
}

void RecordTree::removeChild(Node *parent, int row)
{
    beginRemoveRows(indexOf(parent), row, row);
    // A group's node stays in m_nodes until the next reset, unreachable.
    parent->children.erase(parent->children.begin() + row);
    // The groups behind the removed row have moved up by one, and their indexes take the row from
    // the node.
    renumber(parent, row);
    nodesChanged();
    endRemoveRows();
}

void RecordTree::removeAllChildren(Node *group)
{
    // The group must have at least one child, since the row range would otherwise end before it
    // begins.
    beginRemoveRows(indexOf(group), 0, int(group->children.size()) - 1);
    group->children.clear();
    nodesChanged();
    endRemoveRows();
}

// Makes the node the last child of target. A group moves with Qt's row move, while a contact needs
// a layout change because its index has to carry another group's node.
RecordTree::Move RecordTree::moveChild(const Ref &ref, Node *target)
{
    if (ref.node) {
        // Climbs from target to the root; meeting the moved group on the way means that target is
        // the group itself or lies below it.
        for (const Node *above = target; above; above = above->parent) {
            if (above == ref.node)
                return Move::Refused;
        }
    }
    Node *source = ref.parent;
    const int row = ref.row;
    const int last = int(target->children.size());
    if (source == target && row == last - 1)
        return Move::Unchanged; // already the last child
    if (ref.node) {
        // A group's index names its own node, which the move keeps.
        if (!beginMoveRows(indexOf(source), row, row, indexOf(target), last))
            return Move::Refused;
        const Child child = source->children[size_t(row)];
        source->children.erase(source->children.begin() + row);
        renumber(source, row);
        ref.node->parent = target;
        ref.node->row = int(target->children.size());
        target->children.push_back(child);
        nodesChanged();
        endMoveRows();
        return Move::Moved;
    }
    // A contact's index names its group, which the move changes: the persistent
    // indexes of both groups are put right by hand, as after a sort.
    const QList<QPersistentModelIndex> parents{indexOf(source), indexOf(target)};
    emit layoutAboutToBeChanged(parents);
    // Taken after the signal, because views may make further persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    const Child child = source->children[size_t(row)];
    source->children.erase(source->children.begin() + row);
    renumber(source, row);
    const int newRow = int(target->children.size());
    target->children.push_back(child);
    const quintptr sourceId = quintptr(source) | ContactTag;
    // Pairs with before by position, so each old index needs exactly one new one.
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const quintptr id = index.internalId();
        // When row 1 leaves a group of four contacts, its index goes to the end of target, rows 2
        // and 3 become 1 and 2, and row 0 stays.
        if (id == sourceId && index.row() == row)
            after.append(childIndex(target, newRow));
        else if (id == sourceId && index.row() > row)
            after.append(createIndex(index.row() - 1, index.column(), id));
        else if (id & ContactTag)
            after.append(index);
        else
            after.append(createIndex(reinterpret_cast<const Node *>(id)->row, index.column(), id));
    }
    changePersistentIndexList(before, after);
    nodesChanged();
    emit layoutChanged(parents);
    return Move::Moved;
}

// Expects the children to be in their new order and the groups renumbered. newRows holds only
// groups whose order changed, so contacts of other groups keep their rows.
void RecordTree::remapAfterSort(const QModelIndexList &before, const NewRows &newRows)
{
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const quintptr id = index.internalId();
        int row = index.row();
        if (id & ContactTag) {
            const auto rows = newRows.constFind(reinterpret_cast<const Node *>(id & ~ContactTag));
            // With old rows 0, 1, 2 sorted to 2, 0, 1, the list reads 1, 2, 0, and an index on row
            // 0 moves to row 1.
            if (rows != newRows.cend() && size_t(row) < rows->size())
                row = (*rows)[size_t(row)];
        } else {
            row = reinterpret_cast<const Node *>(id)->row;
        }
        after.append(createIndex(row, index.column(), id));
    }
    changePersistentIndexList(before, after);
}
