#pragma once
// A tree of records as an item model: the nodes, their parents and rows, the model's
// signals for the changes made through it, and the persistent indexes kept right
// across them. What a record shows and how siblings are ordered is the deriving
// model's business; this tree only carries its records and labels.

#include "addressbook/contactsorttable.h"
#include "core/contactdata.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QModelIndexList>

#include <algorithm>
#include <deque>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

class RecordTree : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Called for every node in display order (pre-order from the root, the root
    // included); returning false ends the walk.
    using NodeVisitor = std::function<bool(const QModelIndex &node, ContactData &record)>;

    explicit RecordTree(QObject *parent = nullptr);
    ~RecordTree() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const final;
    QModelIndex parent(const QModelIndex &child) const final;
    int rowCount(const QModelIndex &parent = {}) const final;
    int columnCount(const QModelIndex &parent = {}) const final;

    // The one top-level node, always present.
    QModelIndex rootIndex() const { return indexOf(&m_root); }
    // The record behind a node (the root's own record for the root), or null.
    ContactData *record(const QModelIndex &node) const { return refOf(node).record; }
    void forEachNode(const NodeVisitor &visit) const;

protected:
    using Label = ContactLabel;

    struct Node;
    // One shown child of a group. Only groups have a node; a contact is known by its
    // row in its group, and its index carries the group's node, tagged.
    struct Child {
        ContactData *record = nullptr;
        const Label *label = nullptr;
        Node *node = nullptr; // the group's own node; none for a contact
    };
    // The root or a group. Its label stays put until the next reset, which makes new
    // nodes anyway.
    struct Node {
        ContactData *record = nullptr;
        Node *parent = nullptr;
        int row = 0;
        const Label *label = nullptr;
        std::vector<Child> children;
    };
    // What an index names: a group's node, or a contact row of its parent group.
    struct Ref {
        Node *node = nullptr; // none for a contact
        Node *parent = nullptr;
        int row = 0;
        ContactData *record = nullptr;
        explicit operator bool() const { return record != nullptr; }
    };
    // What a move did.
    enum class Move { Refused, Unchanged, Moved };

    // Set in the internal id of a contact's index, which carries its group's node.
    static constexpr quintptr ContactTag = 1;

    Ref refOf(const QModelIndex &index) const;
    Node *groupNodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node) const;
    QModelIndex childIndex(const Node *parent, int row) const;
    QModelIndex indexOf(const Ref &ref) const;
    // The node that shows this record below the root, or an invalid index.
    QModelIndex findNode(const ContactData *record) const;

    // Calls visit(parent, row, child) for every node below top in display order; false
    // from visit ends the walk, and so the result. No recursion: groups nest deep.
    template <class Visit> static bool visitBelow(const Node *top, Visit &&visit);

    // Building, between beginResetModel and endResetModel: takes every node below the
    // root away, and appends a group's node (no signal).
    void dropNodes();
    Node *appendGroupNode(Node *parent, ContactData *record, const Label *label);
    // The groups' nodes learn their rows from this one on.
    static void renumber(Node *parent, int from);

    // Changes in place, each with its model signals: a node appended as the last child
    // of parent (a node of its own when group), one taken away with everything below
    // it, every child of a group taken away, a node made the last child of another
    // group (never into itself or below it).
    QModelIndex appendChild(Node *parent, ContactData *record, const Label *label, bool group);
    void removeChild(Node *parent, int row);
    void removeAllChildren(Node *group);
    Move moveChild(const Ref &ref, Node *target);
    // Puts the children of the given nodes (of every node when none are given) in the
    // order of less, a strict weak order on children; equal ones keep their order. A
    // contact's index names its row, so the persistent ones follow the rows' new
    // places.
    template <class Less> void sortNodes(const QList<Node *> &parents, Less less);

    Node m_root;

private:
    using NewRows = QHash<const Node *, std::vector<int>>; // old row -> new, per group
    void remapAfterSort(const QModelIndexList &before, const NewRows &newRows);
    void nodesChanged();

    std::deque<Node> m_nodes; // the groups, and groups added since the reset
    // A record's group node and its row there when last seen (-1 for a group's own
    // node); built when first needed.
    mutable QHash<const ContactData *, std::pair<Node *, int>> m_nodeByRecord;
    mutable bool m_nodeByRecordValid = false;
};

inline RecordTree::Ref RecordTree::refOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const quintptr id = index.internalId();
    if (!(id & ContactTag)) {
        Node *node = reinterpret_cast<Node *>(id);
        return Ref{node, node->parent, node->row, node->record};
    }
    Node *group = reinterpret_cast<Node *>(id & ~ContactTag);
    const int row = index.row();
    if (size_t(row) >= group->children.size())
        return {};
    const Child &child = group->children[size_t(row)];
    return Ref{child.node, group, row, child.record};
}

inline RecordTree::Node *RecordTree::groupNodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const quintptr id = index.internalId();
    return id & ContactTag ? nullptr : reinterpret_cast<Node *>(id);
}

inline QModelIndex RecordTree::indexOf(const Node *node) const
{
    return node ? createIndex(node->row, 0, quintptr(node)) : QModelIndex();
}

inline QModelIndex RecordTree::childIndex(const Node *parent, int row) const
{
    const Node *node = parent->children[size_t(row)].node;
    return node ? createIndex(row, 0, quintptr(node))
                : createIndex(row, 0, quintptr(parent) | ContactTag);
}

inline QModelIndex RecordTree::indexOf(const Ref &ref) const
{
    if (!ref)
        return {};
    return ref.node ? indexOf(ref.node) : childIndex(ref.parent, ref.row);
}

template <class Visit> bool RecordTree::visitBelow(const Node *top, Visit &&visit)
{
    std::vector<std::pair<const Node *, size_t>> stack{{top, 0}};
    while (!stack.empty()) {
        const Node *parent = stack.back().first;
        const size_t row = stack.back().second;
        if (row == parent->children.size()) {
            stack.pop_back();
            continue;
        }
        ++stack.back().second;
        const Child &child = parent->children[row];
        if (!visit(parent, int(row), child))
            return false;
        if (child.node)
            stack.emplace_back(child.node, 0);
    }
    return true;
}

template <class Less> void RecordTree::sortNodes(const QList<Node *> &parents, Less less)
{
    QList<QPersistentModelIndex> changed;
    for (const Node *parent : parents)
        changed.append(indexOf(parent));
    emit layoutAboutToBeChanged(changed, VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    NewRows newRows; // of the groups sorted
    const auto sort = [&](Node *parent) {
        std::vector<Child> &children = parent->children;
        // Mostly in order already (a few nodes added or marked since): looking is
        // cheaper than sorting a big group again.
        if (std::is_sorted(children.cbegin(), children.cend(), less))
            return;
        std::vector<int> order(children.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return less(children[size_t(a)], children[size_t(b)]);
        });
        std::vector<Child> sorted;
        sorted.reserve(children.size());
        std::vector<int> &rowOf = newRows[parent];
        rowOf.resize(children.size());
        for (size_t row = 0; row < order.size(); ++row) {
            sorted.push_back(children[size_t(order[row])]);
            rowOf[size_t(order[row])] = int(row);
        }
        children.swap(sorted);
        renumber(parent, 0);
    };
    if (parents.isEmpty()) {
        sort(&m_root);
        visitBelow(&m_root, [&sort](const Node *, int, const Child &child) {
            if (child.node)
                sort(child.node);
            return true;
        });
    } else {
        for (Node *parent : parents)
            sort(parent);
    }
    remapAfterSort(before, newRows);
    emit layoutChanged(changed, VerticalSortHint);
}
