#pragma once
// The contact tree as the user sees it: images and labels with classic dotted lines,
// several nodes selected with Ctrl and Shift but only among siblings, a press on a
// node (or on its image, which ticks) reported to the page, the contact hint armed
// while the mouse rests on a contact, and the remembered groups opened again
// whenever the contact tree model is reset.

#include "ui/widgets/hintmanager.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

class ContactTreeModel;

class ContactTreeView : public QTreeView
{
    Q_OBJECT

public:
    // Groups deeper than this (a top-level node is at depth 0) are never opened by
    // the view itself: neither when the remembered groups are opened again nor by
    // "*", which opens everything below the current node down to this depth. Qt
    // lays out open nodes one stack frame per level, so a chain of thousands of
    // open groups would overflow the stack; deeper groups open one at a time, by
    // hand.
    static constexpr int MaxAutoExpandDepth = 64;

    explicit ContactTreeView(QWidget *parent = nullptr);

    // With a ContactTreeModel the view keeps the user's expanded groups in step with it.
    void setModel(QAbstractItemModel *model) override;

    // The application's hints, cancelled when the mouse moves to another contact.
    void setHintManager(HintManager *hints) { m_hints = hints; }

    // The node whose image or label lies under a point of the viewport, or none.
    QModelIndex nodeAt(const QPoint &pos) const;
    // Whether a point of the viewport lies on that node's image.
    bool isOnImage(const QModelIndex &node, const QPoint &pos) const;
    // The node's image and label in viewport coordinates.
    QRect imageRect(const QModelIndex &node) const;
    QRect labelRect(const QModelIndex &node) const;

    // The contact under the mouse whose hint is armed, or none.
    QModelIndex hintNode() const { return m_hintNode; }
    // Where that hint goes: below the node's label, moved left by the indent.
    QPoint hintPosition() const;
    // Forgets the contact hint and cancels a hint now shown.
    void clearHint();

    // Makes `node` current and reports a press on it, on its image or on its label, as
    // the mouse, Space and Return do.
    void pressNode(const QModelIndex &node, bool onImage);

signals:
    // A press of any button but the right one on a node; onImage: on its image.
    void nodePressed(const QModelIndex &node, bool onImage);
    // A press of any button but the right one beside every node.
    void emptyPressed();
    // A double click of the left button on a node's label; the node does not open
    // or close then.
    void labelDoubleClicked(const QModelIndex &node);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;

private:
    void press(QMouseEvent *e);
    void updateHint(const QPoint &pos);
    void expandRemembered();
    // "*": the current node and everything below it, down to MaxAutoExpandDepth.
    void expandBelow(const QModelIndex &node);
    void expansionChanged(const QModelIndex &node, bool expanded);

    QPointer<HintManager> m_hints;
    QPersistentModelIndex m_hintNode;
    QPointer<ContactTreeModel> m_contacts;
    bool m_expanding = false;
};
