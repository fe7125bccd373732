#pragma once
// The message center's four pop-up menus with the program's names: PopupMenu1 (the
// message file, on the Message button), PopupMenu2 (on Add), PopupMenu3 (on Presets)
// and PopupMenu4 (the contact tree's). The items are built here, disabled until a
// flow binds them; the page and the flows connect to them by role.

#include <QCoreApplication>
#include <QList>
#include <QString>

class OwnerDrawnMenu;
class QAction;
class QMenu;
class QWidget;

class MessageCenterMenus
{
    Q_DECLARE_TR_FUNCTIONS(MessageCenterMenus)

public:
    // The address-book items the Add menu and the tree's menu both hold.
    struct ContactItems {
        QAction *addContact = nullptr;  // Addnewcontact1/2
        QAction *addGroup = nullptr;    // Addnewgroup1/2
        QAction *edit = nullptr;        // Edit1/2
        QAction *remove = nullptr;      // Delete1/2
        QAction *importXml = nullptr;   // Importcontactlist1, Appendtocontactlist1
        QAction *exportXml = nullptr;   // Export1, Exportcontactlist1
        QAction *importCsv = nullptr;   // ImportContactListCSV1/2
        QAction *exportCsv = nullptr;   // ExportContactListCSV1/2
        QAction *importVCard = nullptr; // ImportContactListVCard1/2
        QAction *exportVCard = nullptr; // ExportContactListVCard1/2
    };
    // The preset items the Presets menu and the tree's menu both hold.
    struct PresetItems {
        QAction *loadPreset = nullptr;     // Load1/2
        QAction *savePreset = nullptr;     // Save1/2
        QAction *selectAll = nullptr;      // SelectAll1/2
        QAction *clearSelection = nullptr; // ClearSelection1/2
    };

    // The menus belong to owner.
    explicit MessageCenterMenus(QWidget *owner);

    OwnerDrawnMenu *messageMenu() const { return m_messageMenu; }
    OwnerDrawnMenu *addMenu() const { return m_addMenu; }
    OwnerDrawnMenu *presetsMenu() const { return m_presetsMenu; }
    OwnerDrawnMenu *treeMenu() const { return m_treeMenu; }

    // PopupMenu1: Loadfromfile1, Savetofile1, ClearMessageForm1.
    QAction *loadMessage() const { return m_loadMessage; }
    QAction *saveMessage() const { return m_saveMessage; }
    QAction *clearMessageForm() const { return m_clearMessageForm; }
    const ContactItems &addMenuItems() const { return m_addItems; }
    const PresetItems &presetsMenuItems() const { return m_presetItems; }
    const ContactItems &treeMenuItems() const { return m_treeItems; }
    const PresetItems &treeMenuPresetItems() const { return m_treePresetItems; }
    // The tree menu's "Move to group" submenu (MoveToGroup).
    QMenu *moveToGroup() const { return m_moveToGroup; }

    // The contact-list CSV and vCard items are marked "(Plus Only)" unless the
    // account is one.
    void SetPlusAccount(bool plus);

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     bool enabled = false);
    ContactItems addressBookItems(QMenu *menu, char number);
    void addListFileItems(QMenu *menu, ContactItems &items, const char *importXml,
                          const char *exportXml, char number);
    PresetItems presetItems(QMenu *menu, char number);

    OwnerDrawnMenu *m_messageMenu;
    OwnerDrawnMenu *m_addMenu;
    OwnerDrawnMenu *m_presetsMenu;
    OwnerDrawnMenu *m_treeMenu;
    QAction *m_loadMessage = nullptr;
    QAction *m_saveMessage = nullptr;
    QAction *m_clearMessageForm = nullptr;
    ContactItems m_addItems;
    PresetItems m_presetItems;
    ContactItems m_treeItems;
    PresetItems m_treePresetItems;
    QMenu *m_moveToGroup = nullptr;
    // The items only a Plus account may use.
    QList<QAction *> m_plusOnly;
};
