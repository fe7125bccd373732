#pragma once
// Changes the address book from the contact tree: adds contacts and groups, edits,
// deletes and moves them on the service, then changes the session's lists and the
// tree in place, without reading the address book again. Asks through the contact
// and group dialogs and yes/no questions, shows busy texts and notices through the
// user-feedback port, and signs in again after a lost session or a failed command.
//
// Every dialog, question and command runs a local event loop, during which a reply
// synchronisation may read the contacts anew. The operations therefore take the
// nodes they act on as references and look them up again afterwards; a record is
// used by its pointer only while the tree has not been rebuilt.

#include "addressbook/movemenu.h"
#include "core/contactdata.h"

#include <QModelIndexList>
#include <QString>
#include <QStringList>

#include <memory>

class AddressBookDialogs;
class AddressBookEditorHost;
class CommandChannel;
class ContactTreeModel;
class QObject;
class QueueProcessorCommand;
class Session;
class UserFeedback;

class AddressBookEditor
{
public:
    // A node as an operation remembers it across a local event loop.
    struct NodeRef {
        ContactData *record = nullptr;
        qint32 id = 0;
        bool isGroup = false;
        bool isRoot = false;
    };

    AddressBookEditor(Session &session, CommandChannel &channel, UserFeedback &feedback,
                      ContactTreeModel &model);

    // The contact and group dialogs; without them adding and editing do nothing.
    void setDialogs(AddressBookDialogs *dialogs) { m_dialogs = dialogs; }
    // The view; may be null.
    void setHost(AddressBookEditorHost *host) { m_host = host; }
    AddressBookEditorHost *host() const { return m_host; }

    // The notice for the results of an operation's commands, empty when all are
    // "E_OK": the lost session wins over the failed connection. A re-sign-in
    // follows every notice.
    static QString failureNotice(const QStringList &results);
    // A group name as the edit keeps it: blanks and control characters cut off at
    // both ends.
    static QString trimmedGroupName(const QString &typed);

    // TreeChange: Edit and Delete are there for a selected node other than the root.
    bool CanEdit(const QModelIndex &selected) const;
    // Where an add puts its element: the selected group, the group of the selected
    // contact, or the root when nothing is selected.
    QModelIndex TargetGroup(const QModelIndex &selected) const;

    // The handlers of the page's four actions. owner: the window the busy window,
    // the questions and the notices belong to. selected: the selected node, if any;
    // selection: every selected node in the order of selection (siblings only).
    void AddContactExecute(QObject *owner, const QModelIndex &selected);
    void AddGroupExecute(QObject *owner, const QModelIndex &selected);
    void EditExecute(QObject *owner, const QModelIndex &selected);
    void DeleteExecute(QObject *owner, const QModelIndexList &selection);
    // A double click on a node's label: Edit, when Edit is there for the node.
    void TreeDblClick(QObject *owner, const QModelIndex &node);

    // PopupMenu4Popup: the "Move to group" menu for this selection; it is disabled
    // when the selected node is the root or no target is left.
    MoveMenu PrepareMoveMenu(const QModelIndexList &selection, const QModelIndex &selected) const;
    // MoveToGroupClick: moves the selected nodes into the group of a menu item.
    void MoveToGroupClick(QObject *owner, const QModelIndexList &selection,
                          const ContactData *target);
    // The same for a group remembered when the menu was made (RememberNode and
    // generation()): an open menu waits in the event loop, where the tree may be
    // rebuilt.
    void MoveToGroupClick(QObject *owner, const QModelIndexList &selection, const NodeRef &target,
                          quint64 generation);

    // After a node joined the tree: its group's ticks, and the group opens when the
    // user keeps no open groups or keeps this one.
    void AfterNodeAdded(const QModelIndex &node);
    // After nodes left the group (none: the whole tree was emptied).
    void AfterNodesRemoved(const QModelIndex &group);

    // A node to be found again after commands: by its record while the tree was
    // not rebuilt since generation, else by its id.
    NodeRef RememberNode(const QModelIndex &node) const { return refOf(node); }
    quint64 generation() const;
    // The node of a remembered one now, or an invalid index when it has gone.
    QModelIndex FindNode(const NodeRef &ref, quint64 generation) const
    {
        return nodeOf(ref, generation);
    }

    // Creates a new contact on the service in the group remembered as target (at
    // generation) and, on "E_OK", gives it its id and joins it to ContactList and to
    // the tree as the last child of that group's node, which is handed back through
    // added (invalid when the group has no node now). The caller shows the busy
    // window, calls AfterNodeAdded, sorts and handles the failure. Returns the command's result, or
    // an empty text for an "E_OK" without a usable id.
    QString CreateContact(std::unique_ptr<ContactData> contact, const NodeRef &target,
                          quint64 generation, QModelIndex *added = nullptr);

private:
    // The ids of the selected contacts and groups, in selection order, for the one
    // "del_contact"/"move_contact" and the one "del_group"/"move_group" of a
    // multiple operation.
    struct IdLists {
        QList<qint32> contacts;
        QList<qint32> groups;
    };
    static IdLists idListsOf(const QList<NodeRef> &refs);

    NodeRef refOf(const QModelIndex &node) const;
    // The country of CountryList with this id, or the fall-back a contact of the
    // service with an unknown country gets.
    const CountryData *countryById(qint32 id) const;
    QList<NodeRef> refsOf(const QModelIndexList &nodes) const;
    // The record now, or null when it has gone: by its pointer while the tree was
    // not rebuilt since generation, else by its id.
    ContactData *resolve(const NodeRef &ref, quint64 generation) const;
    QModelIndex nodeOf(const NodeRef &ref, quint64 generation) const;

    QString run(QueueProcessorCommand command);
    void finish(QObject *owner, const QStringList &results);
    void editGroup(QObject *owner, const NodeRef &ref, quint64 generation);
    void editContact(QObject *owner, const NodeRef &ref, quint64 generation);
    void deleteOne(QObject *owner, const NodeRef &ref, const QString &label, quint64 generation);
    void deleteSeveral(QObject *owner, const QList<NodeRef> &refs, quint64 generation);
    void removeNode(const NodeRef &ref, quint64 generation);
    void addedNode(const QModelIndex &node);
    const CountryData *countryToSend(const ContactData &contact) const;

    Session &m_session;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
    ContactTreeModel &m_model;
    AddressBookDialogs *m_dialogs = nullptr;
    AddressBookEditorHost *m_host = nullptr;
};
