#include "contacttreeview.h"

#include "addressbook/contacttreemodel.h"
#include "ui/messagecenter/accessiblecontacttree.h"
#include "ui/messagecenter/contacttreedelegate.h"
#include "ui/widgets/accessiblefactory.h"
#include "ui/widgets/hintmanager.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <vector>

namespace {

const QColor lineColor(128, 128, 128);
const QColor boxSignColor(0, 0, 0);
constexpr int kBoxSize = 9;

bool isOnImageOrLabel(const ContactTreeView &view, const QModelIndex &node, const QPoint &pos)
{
    return view.imageRect(node).contains(pos) || view.labelRect(node).contains(pos);
}

// Dotted lines as the classic tree draws them: every other pixel, in step from row
// to row.
void dottedVertical(QPainter *painter, int x, int top, int bottom)
{
    for (int y = top + (top & 1); y <= bottom; y += 2)
        painter->drawPoint(x, y);
}

void dottedHorizontal(QPainter *painter, int left, int right, int y)
{
    for (int x = left + (left & 1); x <= right; x += 2)
        painter->drawPoint(x, y);
}

bool hasNextSibling(const QModelIndex &node)
{
    return node.sibling(node.row() + 1, 0).isValid();
}

// A node's depth (a top-level node is at depth 0), remembering every depth found on
// the way up, so that a whole tree is measured in one walk.
int depthOf(const QModelIndex &node, QHash<QModelIndex, int> &known)
{
    QList<QModelIndex> unknown;
    int depth = -1;
    for (QModelIndex at = node; at.isValid(); at = at.parent()) {
        if (const auto found = known.constFind(at); found != known.cend()) {
            depth = *found;
            break;
        }
        unknown.append(at);
    }
    for (auto it = unknown.crbegin(); it != unknown.crend(); ++it)
        known.insert(*it, ++depth);
    return known.value(node);
}

} // namespace

ContactTreeView::ContactTreeView(QWidget *parent) : QTreeView(parent)
{
    AccessibleFactory::add("ContactTreeView", AccessibleContactTree::create);
    setItemDelegate(new ContactTreeDelegate(this));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIndentation(19);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Items, not rows: only the label shows the selection, as in the classic tree.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setSortingEnabled(false);
    setExpandsOnDoubleClick(true);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex &node) { expansionChanged(node, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex &node) { expansionChanged(node, false); });
}

void ContactTreeView::setModel(QAbstractItemModel *model)
{
    if (m_contacts)
        disconnect(m_contacts, nullptr, this, nullptr);
    QTreeView::setModel(model);
    m_contacts = qobject_cast<ContactTreeModel *>(model);
    if (!m_contacts)
        return;
    // After QTreeView's own reset, which forgets every open node.
    connect(m_contacts, &QAbstractItemModel::modelReset, this, [this] {
        clearHint();
        expandRemembered();
    });
    expandRemembered();
}

void ContactTreeView::expandRemembered()
{
    // Opening the remembered groups must not write them into the list again. The
    // nodes come parents first, so each one's depth is its parent's and one more.
    m_expanding = true;
    QHash<QModelIndex, int> depths;
    for (const QModelIndex &node : m_contacts->nodesToExpand()) {
        if (depthOf(node, depths) <= MaxAutoExpandDepth)
            expand(node);
    }
    // A search shows its matches, also inside groups kept closed (down to the same
    // depth).
    for (const QModelIndex &node : m_contacts->groupsHoldingMatches()) {
        if (depthOf(node, depths) <= MaxAutoExpandDepth)
            expand(node);
    }
    m_expanding = false;
}

void ContactTreeView::expandBelow(const QModelIndex &node)
{
    QHash<QModelIndex, int> depths;
    const int top = depthOf(node, depths);
    if (top > MaxAutoExpandDepth)
        return;
    // Collected first, then opened from the deepest up: a node below a closed one
    // is only marked, and the one layout comes with the node itself, last.
    QList<QModelIndex> nodes;
    std::vector<std::pair<QModelIndex, int>> stack{{node, top}};
    while (!stack.empty()) {
        const auto [parent, depth] = stack.back();
        stack.pop_back();
        nodes.append(parent);
        if (depth == MaxAutoExpandDepth)
            continue;
        for (int row = model()->rowCount(parent) - 1; row >= 0; --row) {
            const QModelIndex child = model()->index(row, 0, parent);
            if (model()->hasChildren(child))
                stack.emplace_back(child, depth + 1);
        }
    }
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        expand(*it);
}

void ContactTreeView::expansionChanged(const QModelIndex &node, bool expanded)
{
    if (m_expanding || !m_contacts)
        return;
    if (expanded)
        m_contacts->TreeExpanded(node);
    else
        m_contacts->TreeCollapsed(node);
}

QModelIndex ContactTreeView::nodeAt(const QPoint &pos) const
{
    const QModelIndex node = indexAt(pos);
    return node.isValid() && isOnImageOrLabel(*this, node, pos) ? node : QModelIndex();
}

bool ContactTreeView::isOnImage(const QModelIndex &node, const QPoint &pos) const
{
    return node.isValid() && imageRect(node).contains(pos);
}

QRect ContactTreeView::imageRect(const QModelIndex &node) const
{
    return ContactTreeDelegate::iconRect(visualRect(node));
}

QRect ContactTreeView::labelRect(const QModelIndex &node) const
{
    return ContactTreeDelegate::textRect(visualRect(node), fontMetrics(),
                                         node.data(Qt::DisplayRole).toString());
}

QPoint ContactTreeView::hintPosition() const
{
    const QRect label = labelRect(m_hintNode);
    return viewport()->mapToGlobal(
        QPoint(label.left() - indentation(), label.top() + label.height() + 1));
}

void ContactTreeView::clearHint()
{
    m_hintNode = QPersistentModelIndex();
    setToolTip(QString());
    if (m_hints)
        m_hints->cancelHint();
}

void ContactTreeView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        // Only the selection moves, so that the context menu acts on this node.
        const QModelIndex node = nodeAt(e->position().toPoint());
        if (node.isValid()) {
            selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
        }
        e->accept();
        return;
    }
    QTreeView::mousePressEvent(e);
    press(e);
}

void ContactTreeView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A second click on an image ticks again rather than opening the group.
    const QPoint pos = e->position().toPoint();
    const QModelIndex node = nodeAt(pos);
    if (e->button() != Qt::RightButton && isOnImage(node, pos)) {
        press(e);
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton && node.isValid() && labelRect(node).contains(pos)) {
        emit labelDoubleClicked(node);
        e->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(e);
}

void ContactTreeView::press(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const QModelIndex node = nodeAt(pos);
    if (node.isValid())
        emit nodePressed(node, isOnImage(node, pos));
    else
        emit emptyPressed();
}

void ContactTreeView::pressNode(const QModelIndex &node, bool onImage)
{
    if (!node.isValid())
        return;
    if (currentIndex() != node)
        selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    emit nodePressed(node, onImage);
}

void ContactTreeView::keyPressEvent(QKeyEvent *e)
{
    // The keyboard's click: Space on the image (ticks), Return on the label (shows).
    const QModelIndex node = currentIndex();
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && node.isValid() &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        pressNode(node, e->key() == Qt::Key_Space);
        return;
    }
    if (node.isValid() && e->key() == Qt::Key_Asterisk) {
        e->accept();
        expandBelow(node);
        return;
    }
    QTreeView::keyPressEvent(e);
}

void ContactTreeView::mouseMoveEvent(QMouseEvent *e)
{
    QTreeView::mouseMoveEvent(e);
    updateHint(e->position().toPoint());
}

void ContactTreeView::updateHint(const QPoint &pos)
{
    const QModelIndex node = nodeAt(pos);
    if (node.isValid() && !node.data(ContactTreeModel::IsGroupRole).toBool()) {
        if (node == m_hintNode)
            return;
        // Another contact: the hint shown now is of the one before.
        m_hintNode = node;
        if (m_hints)
            m_hints->cancelHint();
        setToolTip(node.data(ContactTreeModel::HintRole).toString());
        return;
    }
    if (m_hintNode.isValid() || !toolTip().isEmpty())
        clearHint();
}

QItemSelectionModel::SelectionFlags ContactTreeView::selectionCommand(const QModelIndex &index,
                                                                      const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    // Ctrl and Shift add to the selection only among the siblings of the current node;
    // a node elsewhere starts a new selection.
    const bool byUser =
        event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress);
    const QModelIndex current = currentIndex();
    if (byUser && index.isValid() && current.isValid() && index.parent() != current.parent() &&
        command != QItemSelectionModel::NoUpdate) {
        return QItemSelectionModel::ClearAndSelect;
    }
    return command;
}

void ContactTreeView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QTreeView::setSelection(rect, command);
    // A range (Shift, or the mouse dragged) runs through the rows on screen, the
    // children of open groups among them: only the current node's siblings stay.
    const QModelIndex parent = currentIndex().parent();
    QItemSelection strangers;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex &node : selected) {
        if (node.parent() != parent)
            strangers.select(node, node);
    }
    if (!strangers.isEmpty())
        selectionModel()->select(strangers, QItemSelectionModel::Deselect);
}

void ContactTreeView::drawBranches(QPainter *painter, const QRect &rect,
                                   const QModelIndex &index) const
{
    const int indent = indentation();
    const int top = rect.top();
    const int bottom = rect.bottom();
    const int mid = top + rect.height() / 2;
    int left = rect.right() + 1 - indent;
    int centre = left + indent / 2;

    painter->save();
    // The style paints the selection under the lines too; only the label shows it here.
    painter->fillRect(rect, palette().brush(QPalette::Base));
    painter->setPen(lineColor);

    // This node's own column: up to the node before, across to the image, down to
    // the next sibling.
    if (index.parent().isValid() || index.row() > 0)
        dottedVertical(painter, centre, top, mid);
    if (hasNextSibling(index))
        dottedVertical(painter, centre, mid, bottom);
    if (index.parent().isValid() || index.row() > 0 || hasNextSibling(index) ||
        model()->hasChildren(index))
        dottedHorizontal(painter, centre, left + indent - 1, mid);

    // The columns of the ancestors: a line goes on where an ancestor has a next sibling.
    for (QModelIndex ancestor = index.parent(); ancestor.isValid() && left - indent >= rect.left();
         ancestor = ancestor.parent()) {
        left -= indent;
        if (hasNextSibling(ancestor))
            dottedVertical(painter, left + indent / 2, top, bottom);
    }

    if (model()->hasChildren(index)) {
        const QRect box(centre - kBoxSize / 2, mid - kBoxSize / 2, kBoxSize, kBoxSize);
        painter->fillRect(box, Qt::white);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(boxSignColor);
        painter->drawLine(box.left() + 2, mid, box.right() - 2, mid);
        if (!isExpanded(index))
            painter->drawLine(centre, box.top() + 2, centre, box.bottom() - 2);
    }
    painter->restore();
}
