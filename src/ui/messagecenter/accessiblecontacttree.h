#pragma once
// The accessible face of the contact tree: a tree whose children are its shown nodes in
// display order, after the (hidden) header as QTreeView counts them, so the focus and
// selection events of the view name the right node.

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class ContactTreeView;
class QAbstractItemModel;

class AccessibleContactTree : public QAccessibleWidget
{
public:
    explicit AccessibleContactTree(ContactTreeView *view);
    ~AccessibleContactTree() override;
    static QAccessibleInterface *create(QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // The interface of a node of the view's model, made on first use.
    QAccessibleInterface *nodeInterface(const QModelIndex &node) const;

private:
    ContactTreeView *view() const;
    // The shown nodes, top to bottom, worked out again after any change of the tree.
    const QList<QModelIndex> &rows() const;
    void watch(QAbstractItemModel *model) const;
    void forgetNodes() const;
    void nodesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight) const;

    // Receives the model's and the view's signals for as long as this interface lives.
    mutable QObject m_watcher;
    mutable QPointer<QAbstractItemModel> m_model;
    mutable QList<QModelIndex> m_rows;
    mutable QHash<QModelIndex, int> m_rowOf;
    mutable bool m_dirty = true;
    mutable QHash<QModelIndex, QAccessible::Id> m_nodes;
};
