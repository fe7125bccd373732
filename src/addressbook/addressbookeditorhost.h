#pragma once
// What the address book editing asks of the view that shows the contact tree: the
// ui implements it, as the selection and what is open are the view's.

#include <QModelIndex>
#include <QModelIndexList>

class AddressBookEditorHost
{
public:
    virtual ~AddressBookEditorHost() = default;

    // Opens a group node.
    virtual void ExpandNode(const QModelIndex &node) = 0;
    // Makes the node the one selected and current node, and shows it.
    virtual void SelectNode(const QModelIndex &node) = 0;
    // Selects these sibling nodes (the first becomes current) and shows the first.
    virtual void SelectNodes(const QModelIndexList &nodes)
    {
        if (!nodes.isEmpty())
            SelectNode(nodes.constFirst());
    }
};
