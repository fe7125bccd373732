#pragma once
// The message center's contact tree as an item model: the root, the groups and the
// contacts of the session's lists, with the rules for ticks, unread marks, the search
// filter, the order of siblings and the groups that stay expanded, over the generic
// tree of RecordTree (nodes, rows, model signals). A view only draws it.

#include "addressbook/contactslots.h"
#include "addressbook/contactsorttable.h"
#include "addressbook/recordtree.h"
#include "core/contactdata.h"
#include "core/session.h"

#include <QCollator>
#include <QList>
#include <QModelIndexList>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class OvikSettings;
struct UserSettings;

class ContactTreeModel : public RecordTree
{
    Q_OBJECT
public:
    enum Role {
        ImageRole = Qt::UserRole + 1, // int, one of Image
        IdRole,                       // qint32, the record's id (0 for the root)
        IsGroupRole,                  // bool, true for groups and the root
        HintRole,                     // QString, the contact hint; none for groups
    };

    // The pictures a node shows; the view maps them to its image list.
    enum Image {
        GroupNoneTicked = 0,
        GroupPartlyTicked = 1,
        GroupAllTicked = 2,
        ContactUnticked = 3,
        ContactTicked = 4,
        UnreadUnticked = 5,
        UnreadTicked = 6,
    };

    // From this many contacts on, a rebuild that finds the lists as the last one left
    // them (see recordsEdited) does not look at every record again.
    static constexpr qsizetype TrustedFrom = 50000;

    // Sorts labels with the user's locale, ignoring case.
    ContactTreeModel(Session &session, OvikSettings &settings, QObject *parent = nullptr);
    // Sorts labels with this collator; case is ignored whatever it says.
    ContactTreeModel(Session &session, OvikSettings &settings, const QCollator &collator,
                     QObject *parent = nullptr);
    ~ContactTreeModel() override;

    // index, parent, rowCount, columnCount, rootIndex, record and forEachNode come
    // from RecordTree; its root is labelled "Root" and always present.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The search text of the last rebuild, in lower case.
    QString filter() const { return m_filter; }

    // Leaves the root alone, without ticks. Call it before the session's lists are
    // emptied: the nodes point into them.
    void ClearTree();
    // Builds the tree anew from the session's lists, keeping the contacts that match
    // filterText (its lower case occurs in the lower-case name, or in "+" and the
    // phone) and every group, empty ones too, then sorts it. The view sees a reset.
    void RebuildTree(const QString &filterText);
    // The lists were read again: builds the tree anew with the search text of the
    // last rebuild, then listsRebuilt.
    void RebuildTree();
    // False from a ClearTree until the next RebuildTree.
    bool isBuilt() const { return m_built; }

    // The nodes a view expands after a rebuild: the root, and the groups whose id is
    // in the current user's expanded list.
    QModelIndexList nodesToExpand() const;
    // While a search text holds, the groups that hold a matching contact at any depth
    // (every contact the search leaves is one), outermost first; none without a search.
    // A view shows them open without changing the expanded list.
    QModelIndexList groupsHoldingMatches() const;
    // Keep the current user's expanded list in step with the view (groups and root).
    void TreeCollapsed(const QModelIndex &node);
    void TreeExpanded(const QModelIndex &node);

    // Ticks (on) or unticks the node and everything below it.
    void SetCheckState(const QModelIndex &node, bool on);
    // Works out the group's tick state from its children, then its parent's, up to
    // the root.
    void UpdateGroupCheckState(const QModelIndex &group);
    // A click on the node's icon: a contact's tick flips; a group that is not all
    // ticked gets everything below it ticked, an all-ticked group unticked. The
    // groups above follow.
    void toggleCheck(const QModelIndex &node);
    // A click on the node: takes away its unread mark and puts the node back in
    // name order. False when it had none.
    bool clearUnread(const QModelIndex &node);

    // Marks the contact as having an unread reply (replyFlagged), without a node
    // only rings: soundRequested unless quiet or the sound option is off.
    void FlagNewReply(const QModelIndex &node, bool quiet);
    // FlagNewReply, not quiet, on the first contact node in display order with this
    // id, then re-sorts its siblings. A contact of ContactList without a node (the
    // filter hides it) is marked unread and rings all the same, with replyFlagged
    // for no node; between ClearTree and RebuildTree it is only marked, the rebuild
    // rings. An id of no contact does nothing.
    void FlagNewReplyById(qint32 contactId);
    // The node that shows this record, or an invalid index.
    QModelIndex FindContactNode(const ContactData *record) const { return findNode(record); }

    // --- changes in place, as the editing makes them --------------------------------
    // The view sees inserts, removals, moves and layout changes, so it keeps what is
    // open and selected. The records belong to the session's lists; the callers keep
    // the lists in step.

    // Grows with every rebuild and clear: a node or a record pointer kept across a
    // change of this number may be gone.
    quint64 generation() const { return m_generation; }
    // Appends a node showing record as the last child of the group node parent;
    // returns it, or an invalid index when parent is no group node.
    QModelIndex addNode(const QModelIndex &parent, ContactData *record);
    // Takes the node and everything below it out of the tree. Never the root.
    void removeNode(const QModelIndex &node);
    // Takes every node below the group node out of the tree.
    void removeChildren(const QModelIndex &group);
    // Makes the node the last child of the group node newParent; false (and nothing
    // changes) when newParent is no group node, or is the node or lies below it.
    bool moveNode(const QModelIndex &node, const QModelIndex &newParent);
    // The node shows its record's label again, after the record was edited.
    void relabel(const QModelIndex &node);
    // Puts the children of every node in sibling order (TreeCompare).
    void sortTree();
    // Records were changed in place by other means than the calls above (a name, a
    // phone, a group, a tick or an unread mark): the next rebuild looks at every
    // record again. Flows need not call it (the end of every flow does the same), nor
    // code that reads the lists anew.
    void recordsEdited();
    // Whether a group that just got a new child opens: when the current user keeps no
    // expanded groups at all, or keeps this one.
    bool expandsAfterAdd(const QModelIndex &group) const;
    // The node of a record of the tree, the root's own record included, or none.
    QModelIndex nodeOfRecord(const ContactData *record) const;

    // Whether any contact node is ticked.
    bool hasTickedContact() const;
    // The ticked contacts that have a node, in display order. Groups are never
    // listed, nor contacts hidden by the filter.
    QList<ContactData *> tickedContacts() const;
    // Their ids, each once: the recipients of a message.
    QList<qint32> recipientIds() const;

signals:
    // A contact node got an unread reply: the window blinks the tray icon, shows the
    // message icon, and shows the conversation when the node is the selected one.
    // After a rebuild it comes once, for the first unread contact shown. The index is
    // invalid for a contact the filter hides.
    void replyFlagged(const QModelIndex &node);
    // The reply sound should play now.
    void soundRequested();
    // The unread mark of this node went: the window stops the blinking.
    void unreadCleared(const QModelIndex &node);
    // Ticks may have changed (also after a rebuild or a clear): time to update Send.
    void ticksChanged();
    // The tree was built anew from lists read again, not for a new search text: a
    // reply still waiting is worth a reminder then.
    void listsRebuilt();

private:
    // What the lists were when the last rebuild found its tables and slots fitting
    // them. A big book that is still so (no list released or grew a record, no
    // change in place, no flow since) is not walked again by the next rebuild.
    struct Checked {
        bool valid = false;
        quint64 contactReleases = 0;
        qsizetype contacts = 0;
        quint64 countryReleases = 0;
        qsizetype countries = 0;
    };
    Checked listsNow() const;
    bool listsAsChecked() const;
    void slotStateChanged(const Child &child);
    bool contactTicked(const Child &child) const;

    void prepareSortTables();
    void installSortTables();
    void takeLayoutRecords(std::vector<ContactData *> &records, std::vector<qint32> &parents) const;
    bool prepareSlots(std::vector<ContactData *> records, std::vector<qint32> parents,
                      quint64 releases);
    void takePreparedSlots();
    static void retire(ContactSlots &&retired);
    QModelIndex buildNodes();
    void dropTree();
    void setSubtreeState(const Ref &ref, bool on);
    static qint32 childrenTickBits(const Node *group);
    void updateGroupUpwards(Node *group);
    void sortChildren(Node *parent);
    // Sorts the children of the parents (of every node when none) by TreeCompare.
    void sortInOrder(const QList<Node *> &parents);
    const Label *labelFor(const ContactData &record);
    void imageChanged(const QModelIndex &first, const QModelIndex &last);
    bool TreeCompare(const Child &left, const Child &right) const;
    QString hintText(const Ref &ref) const;
    UserSettings *currentUser() const;

    Session &m_session;
    OvikSettings &m_settings;
    QCollator m_collator;
    ContactData m_rootRecord;
    Label m_rootLabel;
    // Labels of the nodes added or relabelled since the last rebuild; the sort tables
    // are by list position and stay as the rebuild made them.
    std::deque<Label> m_editedLabels;
    quint64 m_generation = 0;
    QString m_filter;
    ContactSortTable m_groupKeys;
    ContactSortTable m_contactKeys;
    ContactSlots m_slots;
    // Made by prepareSortTables before a reset, put in place inside it.
    std::optional<ContactSortTable::Update> m_pendingGroupKeys;
    std::optional<ContactSortTable::Update> m_pendingContactKeys;
    bool m_pendingNeedsCheck = false;
    // A big book's slots, laid out on a worker thread from a whole new contact table
    // before the reset; taken once that table is the one installed (its revision).
    std::optional<ContactSlots> m_preparedSlots;
    quint64 m_preparedRevision = 0;
    // False from a ClearTree until the next RebuildTree.
    bool m_built = false;
    Checked m_checked;
};
