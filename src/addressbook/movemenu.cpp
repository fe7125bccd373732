#include "addressbook/movemenu.h"

#include "addressbook/contacttreemodel.h"

#include <QSet>

#include <utility>

MoveMenu MoveMenu::BuildMoveMenu(const ContactTreeModel &model)
{
    MoveMenu menu;
    // Depth first with a stack of (node, its parent's item): the children are pushed
    // last first, so that every parent hands its items out in display order.
    QList<std::pair<QModelIndex, int>> pending{{model.rootIndex(), -1}};
    while (!pending.isEmpty()) {
        const auto [node, parent] = pending.takeLast();
        const int item =
            menu.addItem(parent, node.data(Qt::DisplayRole).toString(), model.record(node));
        for (int row = model.rowCount(node) - 1; row >= 0; --row) {
            const QModelIndex child = model.index(row, 0, node);
            if (child.data(ContactTreeModel::IsGroupRole).toBool())
                pending.append({child, item});
        }
    }
    return menu;
}

int MoveMenu::addItem(int parent, const QString &caption, const ContactData *group)
{
    Item item;
    item.caption = caption;
    item.group = group;
    item.parent = parent;
    m_items.append(item);
    const int number = int(m_items.size()) - 1;
    if (parent >= 0)
        m_items[parent].children.append(number);
    return number;
}

void MoveMenu::HideInvalidTargets(const QList<MoveSelection> &selection)
{
    QSet<const ContactData *> selected;
    QSet<const ContactData *> parentsOfSelected;
    for (const MoveSelection &s : selection) {
        selected.insert(s.node);
        parentsOfSelected.insert(s.parent);
    }
    // belowSelected: a selected group lies on the way from the item up to (not
    // including) the root. Parents come before their children in the list.
    QList<bool> belowSelected(m_items.size(), false);
    for (int i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        if (item.parent >= 0) {
            belowSelected[i] =
                selected.contains(item.group) || (item.parent > 0 && belowSelected.at(item.parent));
        }
        const bool valid = !selected.contains(item.group) &&
                           !parentsOfSelected.contains(item.group) && !belowSelected.at(i);
        item.visible = item.visible && valid;
    }
}

void MoveMenu::AddChooseItems()
{
    // Children before their parents: backwards through the items made so far. The
    // items added here are finished as they are.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        const bool hasChildren = !m_items.at(i).children.isEmpty();
        if (m_items.at(i).visible && hasChildren) {
            const ContactData *group = m_items.at(i).group;
            const int choose = addItem(i, ChooseThisGroup, group);
            const int separator = addItem(i, Separator, nullptr);
            m_items[choose].clickable = true;
            QList<int> &children = m_items[i].children;
            children.removeLast();
            children.removeLast();
            children.prepend(separator);
            children.prepend(choose);
        } else if (m_items.at(i).visible) {
            m_items[i].clickable = true;
        }
        if (hasChildren) {
            bool anyVisible = false;
            for (const int child : std::as_const(m_items.at(i).children))
                anyVisible = anyVisible || m_items.at(child).visible;
            m_items[i].visible = anyVisible;
        }
    }
}
