#pragma once
// The recipient presets and the contact list files on the message center page: the
// Load and Save actions behind the Presets button, its menu and the tree's menu,
// the twelve import and export items (enabled for Plus accounts), and the automatic
// last preset. The domain flows do the work; this binds the widgets to them.

#include "addressbook/contactlistfile.h"
#include "addressbook/contactlisttransfer.h"
#include "addressbook/recipientpresets.h"

#include <QList>
#include <QObject>

class ContactTreeView;
class JDropDownButton;
class QAction;
class QMenu;
class QWidget;

class ContactListActions : public QObject
{
    Q_OBJECT

public:
    // page: whose window owns the busy window, the dialogs and the boxes. The flows
    // are the wiring's.
    ContactListActions(RecipientPresets &presets, ContactListTransfer &transfer,
                       ContactTreeView &tree, QWidget *page);
    ~ContactListActions() override;

    // Binds the Presets button (whose click loads), its menu (Load1, Save1), the Add
    // menu (Importcontactlist1, Export1, ImportContactListCSV1, ExportContactListCSV1,
    // ImportContactListVCard1, ExportContactListVCard1) and the tree's menu (Load2,
    // Save2, Appendtocontactlist1, Exportcontactlist1, ImportContactListCSV2,
    // ExportContactListCSV2, ImportContactListVCard2, ExportContactListVCard2).
    void attach(JDropDownButton *presetsButton, QMenu *presetsMenu, QMenu *addMenu,
                QMenu *treeMenu);
    // Shows a contact's conversation; the first contact a preset ticks gets it.
    void setShowConversation(std::function<void(ContactData &)> show);

    // Import and export are for Plus accounts.
    void SetPlusAccount(bool plus);
    // The main window closes (with an empty search box): keep the ticks.
    void SaveLastPreset();
    // After a sign-in: the kept ticks back, when the user wants them.
    void ApplyLastPreset();

    RecipientPresets &presets() { return m_presets; }
    ContactListTransfer &transfer() { return m_transfer; }

private:
    QAction *makeAction(const QString &name, const QString &caption);
    void bindItem(QMenu *menu, const QString &name, QAction *action);
    QModelIndex selectedNode() const;
    QWidget *owner() const;

    ContactTreeView &m_tree;
    QWidget *m_page;
    RecipientPresets &m_presets;
    ContactListTransfer &m_transfer;
    QAction *m_load;
    QAction *m_save;
    // Import and export of XML, CSV and vCard.
    QList<QAction *> m_fileActions;
};
