/*
 * Creates the preset and contact list file commands as actions and ties the menu items to them by
 * object name. A click on an item triggers its action, which calls the presets or the transfer; a
 * change of the action's enabled state flows back to the items. The constructor makes the actions,
 * and attach then connects the widgets, pairing the file actions with item names by position.
 * SetPlusAccount therefore switches the actions alone and the bound items follow.
 */
#include "contactlistactions.h"

#include "ui/messagecenter/contacttreeview.h"
#include "ui/widgets/jdropdownbutton.h"

#include <QAction>
#include <QMenu>

ContactListActions::ContactListActions(RecipientPresets &presets, ContactListTransfer &transfer,
                                       ContactTreeView &tree, QWidget *page)
    : QObject(page), m_tree(tree), m_page(page), m_presets(presets), m_transfer(transfer)
{
    setObjectName(QStringLiteral("ContactListActions"));

    m_load = makeAction(QStringLiteral("Load"), tr("Load..."));
    m_save = makeAction(QStringLiteral("Save"), tr("Save"));
    // The owner window is looked up when the action fires, so the dialog belongs to the window the
    // page is in at that time.
    connect(m_load, &QAction::triggered, this, [this] { m_presets.LoadExecute(owner()); });
    connect(m_save, &QAction::triggered, this, [this] { m_presets.SaveExecute(); });

    using Format = ContactListFile::Format;
    const auto fileAction = [this](const QString &name, const QString &caption, Format format,
                                   bool import) {
        QAction *action = makeAction(name, caption);
        // Disabled until SetPlusAccount(true); bindItem copies this state to the menu items.
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, format, import] {
            if (import)
                m_transfer.Import(owner(), format, selectedNode());
            else
                m_transfer.Export(owner(), format);
        });
        m_fileActions << action;
    };
    // The order of these six calls matters: attach matches m_fileActions by index with its two
    // name lists. A new action needs an entry at the same place in both.
    fileAction(QStringLiteral("Import"), tr("Append to contact list"), Format::Xml, true);
    fileAction(QStringLiteral("Export"), tr("Export contact list"), Format::Xml, false);
    fileAction(QStringLiteral("ImportCSV"), tr("Import contact list CSV"), Format::Csv, true);
    fileAction(QStringLiteral("ExportCSV"), tr("Export contact list CSV"), Format::Csv, false);
    fileAction(QStringLiteral("ImportVCard"), tr("Import contact list vCard"), Format::VCard, true);
    fileAction(QStringLiteral("ExportVCard"), tr("Export contact list vCard"), Format::VCard,
               false);
}

ContactListActions::~ContactListActions()
{
    // The presets outlive the page whose conversation they showed.
    m_presets.setShowConversation({});
}

QAction *ContactListActions::makeAction(const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    return action;
}

// The items keep their own captions: the menus name the file formats.
void ContactListActions::bindItem(QMenu *menu, const QString &name, QAction *action)
{
    // A missing menu or an unknown name is passed over silently, so a renamed item simply stays
    // unbound. Items in submenus are not found, as the search covers direct children.
    auto *item = menu ? menu->findChild<QAction *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!item)
        return;
    item->setEnabled(action->isEnabled());
    // The item is the connection's context, so the connection ends when the item is destroyed and
    // the lambda never touches a dead one.
    connect(action, &QAction::changed, item,
            [item, action] { item->setEnabled(action->isEnabled()); });
    connect(item, &QAction::triggered, action, &QAction::trigger);
}

// Meant to run once for a set of widgets: connections add up, so a second call with the same menus
// would run each command twice per click.
void ContactListActions::attach(JDropDownButton *presetsButton, QMenu *presetsMenu, QMenu *addMenu,
                                QMenu *treeMenu)
{
    if (presetsButton) {
        presetsButton->setEnabled(true);
        connect(presetsButton, &QAbstractButton::clicked, m_load, &QAction::trigger);
    }
    bindItem(presetsMenu, QStringLiteral("Load1"), m_load);
    bindItem(presetsMenu, QStringLiteral("Save1"), m_save);
    bindItem(treeMenu, QStringLiteral("Load2"), m_load);
    bindItem(treeMenu, QStringLiteral("Save2"), m_save);

    const QStringList addItems{
        QStringLiteral("Importcontactlist1"),      QStringLiteral("Export1"),
        QStringLiteral("ImportContactListCSV1"),   QStringLiteral("ExportContactListCSV1"),
        QStringLiteral("ImportContactListVCard1"), QStringLiteral("ExportContactListVCard1")};
    const QStringList treeItems{
        QStringLiteral("Appendtocontactlist1"),    QStringLiteral("Exportcontactlist1"),
        QStringLiteral("ImportContactListCSV2"),   QStringLiteral("ExportContactListCSV2"),
        QStringLiteral("ImportContactListVCard2"), QStringLiteral("ExportContactListVCard2")};
    // Index 2, for example, binds ImportCSV to ImportContactListCSV1 in the Add menu and
    // ImportContactListCSV2 in the tree's menu.
    for (qsizetype i = 0; i < m_fileActions.size(); ++i) {
        bindItem(addMenu, addItems.at(i), m_fileActions.at(i));
        bindItem(treeMenu, treeItems.at(i), m_fileActions.at(i));
    }
}

void ContactListActions::setShowConversation(std::function<void(ContactData &)> show)
{
    m_presets.setShowConversation(std::move(show));
}

void ContactListActions::SetPlusAccount(bool plus)
{
    for (QAction *action : std::as_const(m_fileActions))
        action->setEnabled(plus);
}

void ContactListActions::SaveLastPreset()
{
    m_presets.SaveLastPreset();
}

void ContactListActions::ApplyLastPreset()
{
    m_presets.ApplyLastPreset();
}

QWidget *ContactListActions::owner() const
{
    return m_page->window();
}

QModelIndex ContactListActions::selectedNode() const
{
    const QItemSelectionModel *selectionModel = m_tree.selectionModel();
    const QModelIndex current = selectionModel->currentIndex();
    // The current node can be unselected, for instance after a Ctrl click on it; the import then
    // gets an invalid index instead of that node.
    return selectionModel->isSelected(current) ? current : QModelIndex();
}
