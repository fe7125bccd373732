/*
 * Builds four menus, for the message, the Add button, the presets and the contact tree, and keeps
 * pointers to their items so that other code can bind and enable them. The Add and tree menus
 * share their builders for address book and list file items, and the presets and tree menus share
 * the one for presets. Each builder takes a number that keeps the object names of the two copies
 * apart. The constructor fills the menus first and then gathers the items that carry the Plus
 * mark, which SetPlusAccount switches together.
 */
#include "ui/messagecenter/messagecentermenus.h"

#include "ui/widgets/ownerdrawnmenu.h"

#include <QAction>

namespace {

QString numbered(const char *name, char number)
{
    // For example, "Edit" and '2' give "Edit2", the tree menu's counterpart of "Edit1".
    return QString::fromLatin1(name) + QLatin1Char(number);
}

} // namespace

MessageCenterMenus::MessageCenterMenus(QWidget *owner)
    : m_messageMenu(new OwnerDrawnMenu(owner)), m_addMenu(new OwnerDrawnMenu(owner)),
      m_presetsMenu(new OwnerDrawnMenu(owner)), m_treeMenu(new OwnerDrawnMenu(owner))
{
    m_messageMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_loadMessage =
        addItem(m_messageMenu, QStringLiteral("Loadfromfile1"), tr("Load Message..."), true);
    m_messageMenu->setDefaultAction(m_loadMessage);
    m_saveMessage = addItem(m_messageMenu, QStringLiteral("Savetofile1"), tr("Save Message"), true);
    m_messageMenu->addSeparator();
    m_clearMessageForm =
        addItem(m_messageMenu, QStringLiteral("ClearMessageForm1"), tr("Clear Message Form"), true);

    m_addMenu->setObjectName(QStringLiteral("PopupMenu2"));
    m_addItems = addressBookItems(m_addMenu, '1');
    m_addMenu->setDefaultAction(m_addItems.addContact);
    m_addMenu->addSeparator();
    // Fills the remaining fields of m_addItems in place. It has to follow the assignment from
    // addressBookItems, which replaces the whole struct.
    addListFileItems(m_addMenu, m_addItems, "Importcontactlist1", "Export1", '1');

    m_presetsMenu->setObjectName(QStringLiteral("PopupMenu3"));
    m_presetItems = presetItems(m_presetsMenu, '1');
    m_presetsMenu->setDefaultAction(m_presetItems.loadPreset);

    m_treeMenu->setObjectName(QStringLiteral("PopupMenu4"));
    m_treeItems = addressBookItems(m_treeMenu, '2');
    auto *move = new OwnerDrawnMenu(tr("Move to group"), m_treeMenu);
    move->setObjectName(QStringLiteral("MoveToGroup"));
    // The submenu and the action that opens it are separate objects, so the name is set on both.
    move->menuAction()->setObjectName(QStringLiteral("MoveToGroup"));
    // The submenu has no entries yet, so it cannot be opened from here until its action is
    // enabled.
    move->menuAction()->setEnabled(false);
    m_treeMenu->addMenu(move);
    m_moveToGroup = move;
    m_treeMenu->addSeparator();
    m_treePresetItems = presetItems(m_treeMenu, '2');
    m_treeMenu->addSeparator();
    addListFileItems(m_treeMenu, m_treeItems, "Appendtocontactlist1", "Exportcontactlist1", '2');

    // Copies the pointers, so both addListFileItems calls must have run before this. The XML items
    // are left out and never get the mark.
    m_plusOnly = {m_addItems.importCsv,    m_addItems.exportCsv,   m_addItems.importVCard,
                  m_addItems.exportVCard,  m_treeItems.importCsv,  m_treeItems.exportCsv,
                  m_treeItems.importVCard, m_treeItems.exportVCard};
    // Starts with the mark on all the gathered items, until SetPlusAccount is called with true.
    SetPlusAccount(false);
}

QAction *MessageCenterMenus::addItem(QMenu *menu, const QString &name, const QString &caption,
                                     bool enabled)
{
    // The menu owns the action it creates, so the stored pointers last only as long as the menu.
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setEnabled(enabled);
    return item;
}

MessageCenterMenus::ContactItems MessageCenterMenus::addressBookItems(QMenu *menu, char number)
{
    // Disabled here; the address-book editing binds its actions to them.
    ContactItems items;
    items.addContact = addItem(menu, numbered("Addnewcontact", number), tr("&Add new contact..."));
    items.addGroup = addItem(menu, numbered("Addnewgroup", number), tr("Add new &group..."));
    items.edit = addItem(menu, numbered("Edit", number), tr("&Edit..."));
    items.remove = addItem(menu, numbered("Delete", number), tr("&Delete"));
    return items;
}

// The XML items' names come in whole because the two menus differ in more than the number:
// "Export1" in one, "Exportcontactlist1" in the other. Only the CSV and vCard names are built from
// the number.
void MessageCenterMenus::addListFileItems(QMenu *menu, ContactItems &items, const char *importXml,
                                          const char *exportXml, char number)
{
    // The padding leaves room for the "(Plus Only)" mark.
    const QString csvPadding(12, QLatin1Char(' '));
    items.importXml = addItem(menu, QString::fromLatin1(importXml), tr("Import contact list XML"));
    items.exportXml = addItem(menu, QString::fromLatin1(exportXml), tr("Export contact list XML"));
    menu->addSeparator();
    // The padding is added after translation, so translators see the caption without trailing
    // spaces.
    items.importCsv = addItem(menu, numbered("ImportContactListCSV", number),
                              tr("Import contact list CSV") + csvPadding);
    items.exportCsv = addItem(menu, numbered("ExportContactListCSV", number),
                              tr("Export contact list CSV") + csvPadding);
    items.importVCard = addItem(menu, numbered("ImportContactListVCard", number),
                                tr("Import contact list vCard") + csvPadding);
    items.exportVCard = addItem(menu, numbered("ExportContactListVCard", number),
                                tr("Export contact list vCard") + csvPadding);
}

MessageCenterMenus::PresetItems MessageCenterMenus::presetItems(QMenu *menu, char number)
{
    PresetItems items;
    items.loadPreset = addItem(menu, numbered("Load", number), tr("Load..."));
    items.savePreset = addItem(menu, numbered("Save", number), tr("Save"));
    menu->addSeparator();
    // Selecting and clearing are enabled from the start, unlike loading and saving a preset.
    items.selectAll = addItem(menu, numbered("SelectAll", number), tr("Select All"), true);
    items.clearSelection =
        addItem(menu, numbered("ClearSelection", number), tr("Clear Selection"), true);
    return items;
}

void MessageCenterMenus::SetPlusAccount(bool plus)
{
    // The flag is inverted: a Plus account passes false, which takes the mark off. Calling this
    // again with the same value asks for the same state.
    for (QAction *item : std::as_const(m_plusOnly))
        OwnerDrawnMenu::setPlusOnly(item, !plus);
}
