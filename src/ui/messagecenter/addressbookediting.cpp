/*
 * Connects the address book page's buttons and menus to the editor that does the work. Four
 * actions own the captions and enabled states; attach() ties the add button and the menu items to
 * them, and each triggered action passes the tree's selection at that moment to the editor.
 * TreeChange enables Edit and Delete whenever the selection or the model changes. The move menu is
 * separate: it is rebuilt each time the tree's menu opens, with submenus filled as the user opens
 * them.
 */
#include "addressbookediting.h"

#include "addressbook/contacttreemodel.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/ownerdrawnmenu.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace {

// Group names are shown as they are, "&" included.
QString menuCaption(const QString &label)
{
    // A single "&" in a menu caption marks a shortcut key, so "R&D" becomes "R&&D" and is
    // displayed as "R&D".
    QString caption = label;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

AddressBookEditing::AddressBookEditing(ContactTreeModel &model, AddressBookEditor &editor,
                                       ContactTreeView &tree, QWidget *page)
    : QObject(page), m_model(model), m_tree(tree), m_page(page), m_editor(editor)
{
    setObjectName(QStringLiteral("AddressBookEditing"));
    // The editor holds a pointer to this object from here on, which the destructor takes back.
    m_editor.setHost(this);

    // Adding needs no selection, so these two start enabled; Edit and Delete wait for TreeChange.
    m_addContact = makeAction(QStringLiteral("AddContact"), tr("&Add new contact..."), true);
    m_addGroup = makeAction(QStringLiteral("AddGroup"), tr("Add new &group..."), true);
    m_edit = makeAction(QStringLiteral("Edit"), tr("&Edit..."), false);
    m_delete = makeAction(QStringLiteral("Delete"), tr("&Delete"), false);
    connect(m_addContact, &QAction::triggered, this,
            [this] { m_editor.AddContactExecute(owner(), selectedNode()); });
    connect(m_addGroup, &QAction::triggered, this,
            [this] { m_editor.AddGroupExecute(owner(), selectedNode()); });
    connect(m_edit, &QAction::triggered, this,
            [this] { m_editor.EditExecute(owner(), selectedNode()); });
    // Delete takes the whole selection, while the other three actions work on the single selected
    // node.
    connect(m_delete, &QAction::triggered, this,
            [this] { m_editor.DeleteExecute(owner(), selection()); });

    connect(&m_tree, &ContactTreeView::labelDoubleClicked, this, [this](const QModelIndex &node) {
        // Edit acts on the selected node, as the menus do; the press made it so.
        if (m_edit->isEnabled() && node == selectedNode())
            m_edit->trigger();
    });
    // The selection may change without a signal of its own when the tree is rebuilt
    // or loses nodes.
    QItemSelectionModel *selectionModel = m_tree.selectionModel();
    // setModel gives a view a new selection model, so the tree must have its model before this
    // object is made; these connections would not follow a later change.
    connect(selectionModel, &QItemSelectionModel::currentChanged, this,
            &AddressBookEditing::TreeChange);
    connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
            &AddressBookEditing::TreeChange);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &AddressBookEditing::TreeChange);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &AddressBookEditing::TreeChange);
    // A hint may show a contact that is about to go.
    connect(&m_model, &QAbstractItemModel::rowsAboutToBeRemoved, &m_tree,
            &ContactTreeView::clearHint);
}

AddressBookEditing::~AddressBookEditing()
{
    m_editor.setHost(nullptr);
}

QAction *AddressBookEditing::makeAction(const QString &name, const QString &caption, bool enabled)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setEnabled(enabled);
    return action;
}

void AddressBookEditing::bindItem(QMenu *menu, const QString &name, QAction *action)
{
    auto *item = menu->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
    if (!item)
        return;
    // Copies the state once, then follows the action's changes. The item is the context of that
    // connection, so it ends when the item is deleted. A menu without an item of this name is left
    // alone.
    item->setText(action->text());
    item->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, item, [item, action] {
        item->setEnabled(action->isEnabled());
        item->setText(action->text());
    });
    connect(item, &QAction::triggered, action, &QAction::trigger);
}

void AddressBookEditing::attach(JDropDownButton *addButton, QMenu *addMenu, QMenu *treeMenu)
{
    // Each of the three arguments may be null. Call this once per set of controls: a second call
    // would connect them again, and one click would trigger an action twice.
    if (addButton) {
        addButton->setEnabled(true);
        connect(addButton, &QAbstractButton::clicked, m_addContact, &QAction::trigger);
    }
    for (const auto &[menu, number] : {std::pair{addMenu, '1'}, std::pair{treeMenu, '2'}}) {
        if (!menu)
            continue;
        // Item names end in the menu's number: "Edit1" in the add menu, "Edit2" in the tree's
        // menu.
        const QString n(QLatin1Char{number});
        bindItem(menu, QStringLiteral("Addnewcontact") + n, m_addContact);
        bindItem(menu, QStringLiteral("Addnewgroup") + n, m_addGroup);
        bindItem(menu, QStringLiteral("Edit") + n, m_edit);
        bindItem(menu, QStringLiteral("Delete") + n, m_delete);
    }
    if (treeMenu) {
        m_moveMenu =
            treeMenu->findChild<QMenu *>(QStringLiteral("MoveToGroup"), Qt::FindDirectChildrenOnly);
        connect(treeMenu, &QMenu::aboutToShow, this, &AddressBookEditing::PopupMenu4Popup);
    }
    // Sets Edit and Delete for the present selection; the bound items follow through the changed
    // signal.
    TreeChange();
}

QWidget *AddressBookEditing::owner() const
{
    return m_page->window();
}

QModelIndex AddressBookEditing::selectedNode() const
{
    const QItemSelectionModel *selectionModel = m_tree.selectionModel();
    const QModelIndex current = selectionModel->currentIndex();
    // The current node can be unselected, for instance after a Ctrl+click on it. Callers then get
    // an invalid index, as they do for an empty tree.
    return selectionModel->isSelected(current) ? current : QModelIndex();
}

QModelIndexList AddressBookEditing::selection() const
{
    return m_tree.selectionModel()->selectedIndexes();
}

void AddressBookEditing::TreeChange()
{
    // Both actions depend on the single selected node, though Delete acts on the whole selection.
    const bool editable = m_editor.CanEdit(selectedNode());
    m_edit->setEnabled(editable);
    m_delete->setEnabled(editable);
}

void AddressBookEditing::ExpandNode(const QModelIndex &node)
{
    m_tree.expand(node);
}

void AddressBookEditing::SelectNode(const QModelIndex &node)
{
    // Makes the node current as well as selected, since selectedNode() needs both.
    m_tree.selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    m_tree.scrollTo(node);
}

void AddressBookEditing::SelectNodes(const QModelIndexList &nodes)
{
    if (nodes.isEmpty())
        return;
    // Siblings: their rows in order make a few ranges, however many nodes there are.
    QList<int> rows;
    rows.reserve(nodes.size());
    for (const QModelIndex &node : nodes)
        rows << node.row();
    std::sort(rows.begin(), rows.end());
    // The parent and model of the first node are used for all, so the nodes must be siblings in
    // one model.
    const QModelIndex parent = nodes.constFirst().parent();
    const QAbstractItemModel *tree = nodes.constFirst().model();
    QItemSelection selection;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        // Extends the range while the next row is adjacent or a duplicate: rows 2, 3, 3, 5 give
        // the ranges 2 to 3 and 5 to 5.
        while (last + 1 < rows.size() && rows.at(last + 1) <= rows.at(last) + 1)
            ++last;
        selection.append(QItemSelectionRange(tree->index(rows.at(i), 0, parent),
                                             tree->index(rows.at(last), 0, parent)));
        i = last + 1;
    }
    QItemSelectionModel *model = m_tree.selectionModel();
    // This must come before select(), as ClearAndSelect would wipe the ranges. The current node is
    // the first one passed in, not the topmost: for rows 5 and 2 it is row 5.
    model->setCurrentIndex(nodes.constFirst(), QItemSelectionModel::ClearAndSelect);
    model->select(selection, QItemSelectionModel::Select);
    m_tree.scrollTo(nodes.constFirst());
}

// --- the move menu ----------------------------------------------------------------

void AddressBookEditing::PopupMenu4Popup()
{
    if (!m_moveMenu)
        return;
    // The old items go first, because their handlers hold numbers that refer to the m_moveItems
    // about to be replaced.
    clearMoveMenu();
    m_moveItems = m_editor.PrepareMoveMenu(selection(), selectedNode());
    // With nothing to offer, the submenu's entry stays in the menu, greyed out.
    m_moveMenu->menuAction()->setEnabled(m_moveItems.isEnabled());
    if (m_moveItems.isEnabled())
        addMoveItem(m_moveMenu, 0);
}

void AddressBookEditing::clearMoveMenu()
{
    // clear() removes the entries but does not delete submenus, which belong to their parent
    // widget; without the next step they would pile up with each opening.
    m_moveMenu->clear();
    // Every submenu is a child of the move menu itself, however deep it sits.
    qDeleteAll(m_moveMenu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    m_moveItems = MoveMenu();
}

// A group with subgroups becomes a submenu whose items are made when it opens, so
// that a deep tree costs only the levels the user opens.
void AddressBookEditing::addMoveItem(QMenu *menu, int number)
{
    const MoveMenu::Item &item = m_moveItems.item(number);
    if (item.isSeparator()) {
        menu->addSeparator()->setVisible(item.visible);
        return;
    }
    if (!item.children.isEmpty()) {
        // The parent is the move menu and not the menu it hangs in, so that clearMoveMenu finds it
        // among the direct children.
        auto *submenu = new OwnerDrawnMenu(menuCaption(item.caption), m_moveMenu);
        menu->addMenu(submenu);
        submenu->menuAction()->setVisible(item.visible);
        // Captures the number and looks the item up again on opening. If item 0 has children 1 and
        // 4, opening it adds those two; the children of 4 wait until 4 is opened.
        connect(submenu, &QMenu::aboutToShow, this, [this, submenu, number] {
            // Already filled by an earlier opening; adding again would double the items.
            if (!submenu->isEmpty())
                return;
            for (const int child : m_moveItems.item(number).children)
                addMoveItem(submenu, child);
        });
        return;
    }
    QAction *action = menu->addAction(menuCaption(item.caption));
    action->setVisible(item.visible);
    // Such an item is shown but gets no handler, so choosing it moves nothing.
    if (!item.clickable)
        return;
    // By id: the menu stays open in the event loop, where the tree may be rebuilt.
    const AddressBookEditor::NodeRef group =
        m_editor.RememberNode(m_model.nodeOfRecord(item.group));
    // Taken while the menu is built and passed along on the click, so the editor gets the
    // generation the group reference belongs to. The nodes to move are read from the selection at
    // the click itself.
    const quint64 generation = m_editor.generation();
    connect(action, &QAction::triggered, this, [this, group, generation] {
        m_editor.MoveToGroupClick(owner(), selection(), group, generation);
    });
}
