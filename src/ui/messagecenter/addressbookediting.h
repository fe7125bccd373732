#pragma once
// The contact tree's editing on the message center page: the actions AddContact,
// AddGroup, Edit and Delete with the Add button and the menu items bound to them,
// Edit and Delete following the selection, the "Move to group" submenu filled each
// time the tree's menu opens, and a double click on a label. The address book
// editor does the work; this keeps the widgets in step with it.

#include "addressbook/addressbookeditor.h"
#include "addressbook/addressbookeditorhost.h"
#include "addressbook/movemenu.h"

#include <QObject>

class ContactTreeModel;
class ContactTreeView;
class JDropDownButton;
class QAction;
class QMenu;
class QWidget;

class AddressBookEditing : public QObject, public AddressBookEditorHost
{
    Q_OBJECT

public:
    // page: whose window owns the busy window, the questions and the notices. The
    // editor is the wiring's; this is its host while it exists.
    AddressBookEditing(ContactTreeModel &model, AddressBookEditor &editor, ContactTreeView &tree,
                       QWidget *page);
    ~AddressBookEditing() override;

    // Binds the Add button, its menu and the tree's menu to the actions. The menus
    // hold the items by name: Addnewcontact1/2, Addnewgroup1/2, Edit1/2, Delete1/2,
    // and the tree's menu the submenu MoveToGroup.
    void attach(JDropDownButton *addButton, QMenu *addMenu, QMenu *treeMenu);

    AddressBookEditor &editor() { return m_editor; }

    // AddressBookEditorHost.
    void ExpandNode(const QModelIndex &node) override;
    void SelectNode(const QModelIndex &node) override;
    void SelectNodes(const QModelIndexList &nodes) override;

private:
    QAction *makeAction(const QString &name, const QString &caption, bool enabled);
    static void bindItem(QMenu *menu, const QString &name, QAction *action);
    void TreeChange();
    void PopupMenu4Popup();
    void clearMoveMenu();
    void addMoveItem(QMenu *menu, int number);
    QModelIndex selectedNode() const;
    QModelIndexList selection() const;
    QWidget *owner() const;

    ContactTreeModel &m_model;
    ContactTreeView &m_tree;
    QWidget *m_page;
    AddressBookEditor &m_editor;
    QAction *m_addContact;
    QAction *m_addGroup;
    QAction *m_edit;
    QAction *m_delete;
    QMenu *m_moveMenu = nullptr;
    // What the move menu shows while it is open.
    MoveMenu m_moveItems;
};
