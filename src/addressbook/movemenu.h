#pragma once
// The "Move to group" menu as the editing works it out before any widget exists:
// one item per group of the tree, nested as the groups are, with the targets that
// the selection may not move into hidden and a "Choose this group" item for every
// target with subgroups. The ui makes owner-drawn menu items of it. Items refer to
// the tree's records and are valid while the menu is open.
//
// The items lie in one list in the tree's display order (a parent before its
// children), so that no rule needs recursion: group trees can be deep.

#include "core/contactdata.h"

#include <QLatin1String>
#include <QList>
#include <QString>

class ContactTreeModel;

// A selected node of the tree as the menu needs to know it.
struct MoveSelection {
    const ContactData *node = nullptr;
    const ContactData *parent = nullptr; // the group it is in
};

class MoveMenu
{
public:
    static constexpr QLatin1String ChooseThisGroup{"Choose this group"};
    static constexpr QLatin1String Separator{"-"};

    struct Item {
        // The group's label, ChooseThisGroup or Separator.
        QString caption;
        // The group the selection moves into; none for a separator.
        const ContactData *group = nullptr;
        int parent = -1;
        bool visible = true;
        // A click moves the selection into group.
        bool clickable = false;
        QList<int> children;

        bool isSeparator() const { return caption == Separator; }
    };

    // One item for the root and one under it for every group node of the tree,
    // nested as the groups are, in display order. Contacts have none.
    static MoveMenu BuildMoveMenu(const ContactTreeModel &model);

    // Hides every item the selection may not move into: a selected group, the group
    // a selected node is in, and any group below a selected group.
    void HideInvalidTargets(const QList<MoveSelection> &selection);
    // Gives every visible item with subgroups a first child ChooseThisGroup and a
    // separator, makes every other visible item clickable, and shows an item with
    // children exactly when one of them shows.
    void AddChooseItems();

    // Whether one valid target is left: "Move to group" is enabled then.
    bool isEnabled() const { return !m_items.isEmpty() && m_items.first().visible; }

    // The root is item 0.
    const QList<Item> &items() const { return m_items; }
    const Item &item(int i) const { return m_items.at(i); }
    // Appends an item for group under parent (-1: the root item); returns its number.
    int addItem(int parent, const QString &caption, const ContactData *group);

private:
    QList<Item> m_items;
};
