/*
 * Carries out adding, editing, deleting and moving in the contact tree: ask the user, show a busy
 * text, send the command, then bring the session's lists and the tree into line. The operations
 * note their nodes as NodeRefs together with the model's generation before a dialog or command
 * runs, and resolve them again afterwards. Nodes leave the tree before the records they point at
 * are freed. A result other than OK ends in a notice and a new sign-in, so local changes are not
 * rolled back here.
 */
#include "addressbook/addressbookeditor.h"

#include "addressbook/addressbookchanges.h"
#include "addressbook/addressbookdialogs.h"
#include "addressbook/addressbookeditorhost.h"
#include "addressbook/addressbooklookup.h"
#include "addressbook/contacttreemodel.h"
#include "core/countrydata.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "protocol/answerfields.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"

#include <QCoreApplication>
#include <QPersistentModelIndex>
#include <QSet>

#include <memory>

namespace {

QString noticeCaption()
{
    return QCoreApplication::translate("AddressBookEditor", "OvikClient Notice");
}
QString newContactName()
{
    return QCoreApplication::translate("AddressBookEditor", "New Contact");
}
QString askClearList()
{
    return QCoreApplication::translate("AddressBookEditor",
                                       "Are you sure you want to clear contact list?");
}
QString askRemoveGroup()
{
    return QCoreApplication::translate("AddressBookEditor",
                                       "Are you sure you want to remove Group (%1)?");
}
QString askRemoveContact()
{
    return QCoreApplication::translate("AddressBookEditor",
                                       "Are you sure you want to remove Contact (%1)?");
}
QString askRemoveSeveral()
{
    return QCoreApplication::translate("AddressBookEditor",
                                       "Are you sure you want to remove %1 elements?");
}
// The country key the contact reader falls back on.
const QString fallBackCountry = QStringLiteral("183");

// The id a successful "add_contact" or "add_group" hands back on its first line.
std::optional<qint32> newIdOf(const AnswerLines &lines)
{
    // The empty check comes first because first() needs at least one line. Zero and negative
    // numbers count as no id: "57" gives 57, "0" gives nothing.
    const std::optional<qint32> id = lines.isEmpty() ? std::nullopt : ParseInt32(lines.first());
    return id && *id > 0 ? id : std::nullopt;
}

// The fields of a contact that its dialog shows and the edit compares.
void copyContactFields(const ContactData &from, ContactData &to)
{
    // Copies field by field instead of assigning the record, so that other members of the target,
    // such as nodeFlags, stay as they are. Keep the list in step with sameContactFields: a field
    // missing there would be edited without counting as a change.
    to.isGroup = from.isGroup;
    to.id = from.id;
    to.parentId = from.parentId;
    to.name = from.name;
    to.phone = from.phone;
    to.blocked = from.blocked;
    to.country = from.country;
}

// The country is compared by address, not by its id.
bool sameContactFields(const ContactData &a, const ContactData &b)
{
    return a.isGroup == b.isGroup && a.id == b.id && a.parentId == b.parentId && a.name == b.name &&
           a.phone == b.phone && a.blocked == b.blocked && a.country == b.country;
}

bool isBlankOrControl(QChar c)
{
    // The first test covers the space, the tab and line breaks; isSpace adds blanks such as the
    // no-break space, and the category adds 0x7F to 0x9F.
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

// The editor keeps references, so these four objects must outlive it. The dialogs and the host are
// set later and may be missing, hence the null checks before their use.
AddressBookEditor::AddressBookEditor(Session &session, CommandChannel &channel,
                                     UserFeedback &feedback, ContactTreeModel &model)
    : m_session(session), m_channel(channel), m_feedback(feedback), m_model(model)
{
}

// --- rules ------------------------------------------------------------------------

QString AddressBookEditor::failureNotice(const QStringList &results)
{
    // The whole list is searched for the lost session before the other failures are looked at, so
    // it wins even when it comes second. An empty text is not OK either and gives the connection
    // notice; CreateContact relies on that.
    if (results.contains(ResultCode::Sequence))
        return MessageText::LostSession;
    for (const QString &result : results) {
        if (result != ResultCode::OK)
            return MessageText::Connection;
    }
    return {};
}

QString AddressBookEditor::trimmedGroupName(const QString &typed)
{
    // Both loops stop where the two ends meet, so a name of nothing but blanks gives an empty
    // text. For " Sales " first stops at 1 and end at 6, and the slice is the five characters
    // "Sales".
    qsizetype first = 0;
    qsizetype end = typed.size();
    while (first < end && isBlankOrControl(typed.at(first)))
        ++first;
    while (end > first && isBlankOrControl(typed.at(end - 1)))
        --end;
    return typed.sliced(first, end - first);
}

bool AddressBookEditor::CanEdit(const QModelIndex &selected) const
{
    const ContactData *record = m_model.record(selected);
    return record && !(record->nodeFlags & ContactData::RootFlag);
}

QModelIndex AddressBookEditor::TargetGroup(const QModelIndex &selected) const
{
    const ContactData *record = m_model.record(selected);
    if (!record)
        return m_model.rootIndex();
    return record->isGroup ? selected : selected.parent();
}

// --- remembering nodes across local event loops ----------------------------------

AddressBookEditor::NodeRef AddressBookEditor::refOf(const QModelIndex &node) const
{
    // Id and kind are copied now because the record may be freed before they are needed. A node
    // without a record leaves record null, which is how refsOf recognises and skips it.
    NodeRef ref;
    ref.record = m_model.record(node);
    if (ref.record) {
        ref.id = ref.record->id;
        ref.isGroup = ref.record->isGroup;
        ref.isRoot = ref.record->nodeFlags & ContactData::RootFlag;
    }
    return ref;
}

QList<AddressBookEditor::NodeRef> AddressBookEditor::refsOf(const QModelIndexList &nodes) const
{
    QList<NodeRef> refs;
    for (const QModelIndex &node : nodes) {
        const NodeRef ref = refOf(node);
        if (ref.record)
            refs.append(ref);
    }
    return refs;
}

ContactData *AddressBookEditor::resolve(const NodeRef &ref, quint64 generation) const
{
    // The root is asked of the model whatever the generation, so a rebuild in between does not
    // lose it.
    if (ref.isRoot)
        return m_model.record(m_model.rootIndex());
    // Within one generation the pointer is handed back unchecked. A ref must therefore not be
    // resolved once its own record has been removed from the lists.
    if (m_model.generation() == generation)
        return ref.record;
    // After a rebuild the kind decides which list is searched, so a contact and a group with the
    // same id are not mixed up.
    if (!ref.isGroup)
        return m_session.findContactById(ref.id);
    for (const auto &entry : m_session.GroupList) {
        if (entry.record->id == ref.id)
            return entry.record;
    }
    return nullptr;
}

QModelIndex AddressBookEditor::nodeOf(const NodeRef &ref, quint64 generation) const
{
    const ContactData *record = resolve(ref, generation);
    return record ? m_model.nodeOfRecord(record) : QModelIndex();
}

// --- commands and their outcome ---------------------------------------------------

QString AddressBookEditor::run(QueueProcessorCommand command)
{
    // The command is this function's own copy and its answer lines are dropped with it. The adds
    // need those lines for the new id, so they call the channel themselves.
    m_channel.ProcessCommand(command);
    return command.result;
}

void AddressBookEditor::finish(QObject *owner, const QStringList &results)
{
    // An operation that has called ShowBusy must end here, on success too, or the busy text would
    // stay on the screen.
    m_feedback.HideBusy();
    const QString notice = failureNotice(results);
    if (notice.isEmpty())
        return;
    m_feedback.ShowNotice(owner, notice);
    // The new session reads the whole address book and rebuilds the tree, which
    // also undoes what a failed deletion or move did to it.
    m_feedback.ReSignIn();
}

const CountryData *AddressBookEditor::countryToSend(const ContactData &contact) const
{
    // Without a country (the country list holds no "US") the contact gets the one a
    // contact of the service with an unknown country would get.
    return contact.country ? contact.country : CountryForContact(m_session, fallBackCountry);
}

const CountryData *AddressBookEditor::countryById(qint32 id) const
{
    // An id that the list does not hold, perhaps because the countries were read anew, ends at the
    // fall-back.
    for (const auto &entry : m_session.CountryList) {
        if (entry.record->id == id)
            return entry.record;
    }
    return CountryForContact(m_session, fallBackCountry);
}

// --- tree upkeep ------------------------------------------------------------------

void AddressBookEditor::AfterNodeAdded(const QModelIndex &node)
{
    const QModelIndex group = node.parent();
    if (!group.isValid())
        return;
    // The ticks are updated with or without a view; only the expanding needs the host.
    m_model.UpdateGroupCheckState(group);
    if (m_host && m_model.expandsAfterAdd(group))
        m_host->ExpandNode(group);
}

void AddressBookEditor::AfterNodesRemoved(const QModelIndex &group)
{
    // The model tells the page that ticks may have changed, which updates Send.
    if (group.isValid())
        m_model.UpdateGroupCheckState(group);
}

void AddressBookEditor::addedNode(const QModelIndex &node)
{
    // This runs before the sort, while node still names the right row.
    AfterNodeAdded(node);
    // The sort moves the new node among its siblings; a plain index would still
    // name its old row, and the view would select whatever sits there now.
    const QPersistentModelIndex added(node);
    m_model.sortTree();
    if (m_host && added.isValid())
        m_host->SelectNode(added);
}

void AddressBookEditor::removeNode(const NodeRef &ref, quint64 generation)
{
    // Takes out the node but leaves the record in the session's lists; the caller frees it
    // afterwards. A node that has already gone is no error.
    const QModelIndex node = nodeOf(ref, generation);
    if (!node.isValid())
        return;
    // The parent is read before the removal, since node can no longer be asked for it afterwards.
    const QPersistentModelIndex group = node.parent();
    m_model.removeNode(node);
    AfterNodesRemoved(group);
}

// --- adding -----------------------------------------------------------------------

void AddressBookEditor::AddContactExecute(QObject *owner, const QModelIndex &selected)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!m_dialogs)
        return;
    // The generation and the target belong together and are both noted before the dialog opens. A
    // generation read after the dialog would make a pointer from the old tree look current.
    const quint64 generation = m_model.generation();
    const NodeRef target = refOf(TargetGroup(selected));
    auto contact = std::make_unique<ContactData>(newContactName(), 0);
    if (!m_dialogs->ExecuteContactDialog(*contact, true))
        return;
    // The group may have gone while the dialog was open. Then the contact is dropped unsent, and
    // since no busy text is up yet there is nothing to finish.
    const ContactData *group = resolve(target, generation);
    if (!group)
        return;

    m_feedback.ShowBusy(owner, MessageText::BusyCreatingContact);
    QModelIndex added;
    const QString result = CreateContact(std::move(contact), target, generation, &added);
    if (added.isValid())
        addedNode(added);
    finish(owner, {result});
}

quint64 AddressBookEditor::generation() const
{
    return m_model.generation();
}

QString AddressBookEditor::CreateContact(std::unique_ptr<ContactData> contact,
                                         const NodeRef &target, quint64 generation,
                                         QModelIndex *added)
{
    // Taken here too, because callers other than AddContactExecute can reach this function; from
    // there the scope nests inside the caller's.
    const FlowGate::Scope flow(m_session.Flows);
    if (added)
        *added = QModelIndex();
    // The empty text returned without a group or a contact counts as a failure in failureNotice,
    // although nothing was sent.
    const ContactData *group = resolve(target, generation);
    if (!group || !contact)
        return {};
    contact->parentId = group->id;
    contact->isGroup = false;
    contact->country = countryToSend(*contact);
    // The country is kept by id across the command: the countries may be read anew.
    const qint32 countryId = contact->country ? contact->country->id : 0;
    contact->country = nullptr;
    QueueProcessorCommand command = Commands::addContact(
        m_session, contact->parentId, contact->name, contact->phone, countryId, contact->blocked);
    m_channel.ProcessCommand(command);
    contact->country = countryById(countryId);
    // The contact still belongs to the unique_ptr here, so returning frees it and leaves the lists
    // and the tree untouched.
    if (command.result != ResultCode::OK)
        return command.result;
    const std::optional<qint32> id = newIdOf(command.lines);
    // Added, but under an id we cannot know: a new session reads it.
    if (!id)
        return {};
    // A reload that ran meanwhile may have read the new contact already.
    if (m_model.generation() != generation && m_session.findContactById(*id))
        return command.result;
    // The id must be set before AppendContact, which uses it as the list key. Between release and
    // AppendContact nobody owns the record, so no return may come between them.
    contact->id = *id;
    ContactData *record = contact.release();
    AppendContact(m_session, record);
    // The target is looked up again because the command may have seen the tree rebuilt. If the
    // group has no node now, the contact is still kept in ContactList.
    if (added)
        *added = m_model.addNode(nodeOf(target, generation), record);
    else
        m_model.addNode(nodeOf(target, generation), record);
    return command.result;
}

void AddressBookEditor::AddGroupExecute(QObject *owner, const QModelIndex &selected)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!m_dialogs)
        return;
    const quint64 generation = m_model.generation();
    const NodeRef target = refOf(TargetGroup(selected));
    const QString name = m_dialogs->ExecuteGroupDialog(true, QString());
    // Cancelling gives an empty text, so a cancel and an empty name both end here before anything
    // is sent.
    if (name.isEmpty())
        return;
    const ContactData *parent = resolve(target, generation);
    if (!parent)
        return;

    m_feedback.ShowBusy(owner, MessageText::BusyCreatingGroup);
    // The parent's id is read before the command runs. Afterwards parent may point at a freed
    // record, so the node is found through target instead.
    auto group = std::make_unique<ContactData>(name, parent->id);
    QueueProcessorCommand command = Commands::addGroup(m_session, name, parent->id);
    m_channel.ProcessCommand(command);
    QString result = command.result;
    if (result == ResultCode::OK) {
        if (const std::optional<qint32> id = newIdOf(command.lines)) {
            // The id has to be in place before AppendGroup, which files the group under it; the
            // parent's id, the key in GroupsByParent, was set on construction.
            group->id = *id;
            ContactData *added = group.release();
            AppendGroup(m_session, added);
            addedNode(m_model.addNode(nodeOf(target, generation), added));
        } else {
            // The service took the group but gave no usable id. The group stays out of the lists
            // and is freed, and the empty result makes finish sign in again, which reads it.
            result.clear();
        }
    }
    finish(owner, {result});
}

// --- editing ----------------------------------------------------------------------

void AddressBookEditor::TreeDblClick(QObject *owner, const QModelIndex &node)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (CanEdit(node))
        EditExecute(owner, node);
}

void AddressBookEditor::EditExecute(QObject *owner, const QModelIndex &selected)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!m_dialogs || !CanEdit(selected))
        return;
    // CanEdit has made sure that the node has a record, and editGroup and editContact rely on it:
    // both read ref.record before they open their dialogs.
    const NodeRef ref = refOf(selected);
    if (ref.isGroup)
        editGroup(owner, ref, m_model.generation());
    else
        editContact(owner, ref, m_model.generation());
}

void AddressBookEditor::editGroup(QObject *owner, const NodeRef &ref, quint64 generation)
{
    // The name is copied because the record may be freed while the dialog is open; the comparison
    // below needs the name the user started from.
    const QString current = ref.record->name;
    const QString name = trimmedGroupName(m_dialogs->ExecuteGroupDialog(false, current));
    ContactData *group = resolve(ref, generation);
    // A cancel, a name of blanks, an unchanged name and a group that has gone all end without a
    // command. Typing "Sales " over "Sales" is also no change, because the name is trimmed first.
    if (name.isEmpty() || name == current || !group)
        return;

    m_feedback.ShowBusy(owner, MessageText::BusyEditingGroup);
    // The record takes the name at once; after a failure the new session reads the
    // name the service kept.
    group->name = name;
    // The arguments are read from group before the command starts its event loop. After it the
    // pointer may be out of date, so the node is found through ref.
    const QString result = run(Commands::editGroup(m_session, name, group->id, group->parentId));
    if (result == ResultCode::OK) {
        m_model.relabel(nodeOf(ref, generation));
        m_model.sortTree();
    }
    finish(owner, {result});
}

void AddressBookEditor::editContact(QObject *owner, const NodeRef &ref, quint64 generation)
{
    // The dialog works on a copy, which may take a country even when cancelled.
    ContactData copy;
    copyContactFields(*ref.record, copy);
    if (!m_dialogs->ExecuteContactDialog(copy, false))
        return;
    ContactData *contact = resolve(ref, generation);
    // The copy is compared with the record as it stands after the dialog, so OK without a change
    // sends nothing.
    if (!contact || sameContactFields(copy, *contact))
        return;

    m_feedback.ShowBusy(owner, MessageText::BusyEditingContact);
    // The missing country is filled in after the comparison; done earlier, the fall-back alone
    // would count as an edit and send a command.
    copy.country = countryToSend(copy);
    copyContactFields(copy, *contact);
    // As for a group, contact is not used again once the command has run. A contact that has no
    // country even after the fall-back is sent with 0.
    const QString result = run(Commands::editContact(
        m_session, contact->name, contact->parentId, contact->phone,
        contact->country ? contact->country->id : 0, contact->blocked, contact->id));
    if (result == ResultCode::OK) {
        m_model.relabel(nodeOf(ref, generation));
        m_model.sortTree();
    }
    finish(owner, {result});
}

// --- deleting ---------------------------------------------------------------------

void AddressBookEditor::DeleteExecute(QObject *owner, const QModelIndexList &selection)
{
    const FlowGate::Scope flow(m_session.Flows);
    const QList<NodeRef> refs = refsOf(selection);
    if (refs.isEmpty())
        return;
    // No event loop has run since refsOf, so this generation fits the pointers in refs.
    const quint64 generation = m_model.generation();
    // The label is read from the tree now, because the index may be out of date once the question
    // has been shown.
    if (refs.size() == 1)
        deleteOne(owner, refs.first(), selection.first().data(Qt::DisplayRole).toString(),
                  generation);
    else
        deleteSeveral(owner, refs, generation);
}

void AddressBookEditor::deleteOne(QObject *owner, const NodeRef &ref, const QString &label,
                                  quint64 generation)
{
    // isRoot is tested before isGroup here and for the busy text, so the root gets the wording for
    // clearing the list whichever kind its record has.
    const QString question = ref.isRoot    ? askClearList()
                             : ref.isGroup ? askRemoveGroup().arg(label)
                                           : askRemoveContact().arg(label);
    if (!m_feedback.AskYesNo(owner, noticeCaption(), question))
        return;

    const QString busy = ref.isRoot    ? QString(MessageText::BusyClearingList)
                         : ref.isGroup ? QString(MessageText::BusyDeletingGroup)
                                       : QString(MessageText::BusyDeletingContact);
    m_feedback.ShowBusy(owner, busy);
    // The id comes from the ref, not from the record, which may have been freed while the question
    // was open.
    const QString id = QString::number(ref.id);
    const QString result =
        run(ref.isGroup ? Commands::delGroup(m_session, id) : Commands::delContact(m_session, id));
    // A single deletion touches the tree and the lists only after OK, unlike deleteSeveral, which
    // changes them whatever the results.
    if (result == ResultCode::OK) {
        if (ref.isRoot) {
            // The root node itself stays and loses its children. They go before ClearAddressBook
            // frees the records they point at.
            const QModelIndex root = m_model.rootIndex();
            m_model.removeChildren(root);
            AfterNodesRemoved(root);
            ClearAddressBook(m_session);
        } else if (ref.isGroup) {
            removeNode(ref, generation);
            // The group is named by its id, so this also works when its node was not found; its
            // subgroups and their contacts go with it.
            RemoveGroups(m_session, {ref.id});
        } else {
            // The address is taken while the record still exists, as RemoveContacts picks what to
            // free by comparing addresses.
            const ContactData *contact = resolve(ref, generation);
            removeNode(ref, generation);
            RemoveContacts(m_session, {contact});
        }
    }
    finish(owner, {result});
}

// Splits the nodes by kind because contacts and groups need separate commands. Contact 4, group 9
// and contact 6 become contacts {4, 6} and groups {9}. The root is left out, so alone it gives two
// empty lists and no command.
AddressBookEditor::IdLists AddressBookEditor::idListsOf(const QList<NodeRef> &refs)
{
    IdLists ids;
    for (const NodeRef &ref : refs) {
        if (!ref.isRoot)
            (ref.isGroup ? ids.groups : ids.contacts).append(ref.id);
    }
    return ids;
}

void AddressBookEditor::deleteSeveral(QObject *owner, const QList<NodeRef> &refs,
                                      quint64 generation)
{
    if (!m_feedback.AskYesNo(owner, noticeCaption(), askRemoveSeveral().arg(refs.size())))
        return;
    m_feedback.ShowBusy(owner, MessageText::BusyDeletingSelected);

    const IdLists ids = idListsOf(refs);
    // Both results start as OK, so a kind that is not selected, and for which no command is sent,
    // does not count as a failure. The group command is sent even when the contact command has
    // failed.
    QString contactResult = ResultCode::OK;
    QString groupResult = ResultCode::OK;
    if (!ids.contacts.isEmpty())
        contactResult = run(Commands::delContact(m_session, Commands::idList(ids.contacts)));
    if (!ids.groups.isEmpty())
        groupResult = run(Commands::delGroup(m_session, Commands::idList(ids.groups)));

    // Whatever the results: after a failure the new session puts back what is left.
    QSet<const ContactData *> contacts;
    // Contacts are collected before their nodes go and freed after the loop, so no node points at
    // a freed record while others are still being taken out. Groups need no pointer here, since
    // RemoveGroups works by id.
    for (const NodeRef &ref : refs) {
        if (ref.isRoot)
            continue;
        if (!ref.isGroup)
            contacts.insert(resolve(ref, generation));
        removeNode(ref, generation);
    }
    // A contact that disappeared in a reload resolves to null, which must not be taken for a
    // record to free.
    contacts.remove(nullptr);
    RemoveContacts(m_session, contacts);
    RemoveGroups(m_session, QSet<qint32>(ids.groups.cbegin(), ids.groups.cend()));
    finish(owner, {contactResult, groupResult});
}

// --- moving -----------------------------------------------------------------------

MoveMenu AddressBookEditor::PrepareMoveMenu(const QModelIndexList &selection,
                                            const QModelIndex &selected) const
{
    if (!CanEdit(selected))
        return {};
    QList<MoveSelection> nodes;
    // Each node is passed on with its present group's record, so that the menu can judge the
    // targets against both.
    for (const QModelIndex &node : selection)
        nodes.append(MoveSelection{m_model.record(node), m_model.record(node.parent())});
    MoveMenu menu = MoveMenu::BuildMoveMenu(m_model);
    menu.HideInvalidTargets(nodes);
    menu.AddChooseItems();
    return menu;
}

void AddressBookEditor::MoveToGroupClick(QObject *owner, const QModelIndexList &selection,
                                         const ContactData *target)
{
    // The ref and the generation are taken at this moment, so target must still be a record of the
    // current tree. A caller that has waited in an event loop since choosing it uses the other
    // overload.
    MoveToGroupClick(owner, selection, refOf(m_model.nodeOfRecord(target)), m_model.generation());
}

void AddressBookEditor::MoveToGroupClick(QObject *owner, const QModelIndexList &selection,
                                         const NodeRef &target, quint64 targetGeneration)
{
    const FlowGate::Scope flow(m_session.Flows);
    const QModelIndex targetNode = nodeOf(target, targetGeneration);
    const QList<NodeRef> refs = refsOf(selection);
    if (refs.isEmpty() || !targetNode.isValid())
        return;
    // The menu offers only valid targets; a stale item must not put a group into
    // itself.
    for (const QModelIndex &node : selection) {
        // The walk starts at the target itself, which catches a group moved into itself, and
        // climbs to the top. With target 7 directly inside a selected group 5, the second step
        // meets 5 and the whole move is dropped, before a command is sent.
        for (QModelIndex above = targetNode; above.isValid(); above = above.parent()) {
            if (above == node)
                return;
        }
    }
    // The target came with the menu's generation, which may be older than the selection's. Both
    // are tied to the current tree here, so that one generation serves for all the refs after the
    // commands.
    const quint64 generation = m_model.generation();
    const NodeRef targetRef = refOf(targetNode);

    m_feedback.ShowBusy(owner, MessageText::BusyMoving);
    const IdLists ids = idListsOf(refs);
    QString contactResult = ResultCode::OK;
    QString groupResult = ResultCode::OK;
    if (!ids.contacts.isEmpty())
        contactResult =
            run(Commands::moveContact(m_session, Commands::idList(ids.contacts), targetRef.id));
    if (!ids.groups.isEmpty())
        groupResult =
            run(Commands::moveGroup(m_session, Commands::idList(ids.groups), targetRef.id));

    // Whatever the results, as for a deletion.
    ContactData *group = resolve(targetRef, generation);
    // If the target has gone during the commands, the lists and the tree stay as they are, but
    // finish still runs to take down the busy text.
    if (group) {
        // Persistent indexes are needed here and for the old groups, because each moved node
        // shifts rows.
        const QPersistentModelIndex newGroup = m_model.nodeOfRecord(group);
        QList<QPersistentModelIndex> oldGroups;
        for (const NodeRef &ref : refs) {
            ContactData *record = ref.isRoot ? nullptr : resolve(ref, generation);
            if (!record)
                continue;
            // The old group is noted before the move, since the node's parent is a different one
            // afterwards, and once for several nodes that leave the same group.
            const QModelIndex node = m_model.nodeOfRecord(record);
            if (node.isValid() && !oldGroups.contains(node.parent()))
                oldGroups.append(node.parent());
            // The record follows its node: if the model refuses the move, the record keeps its old
            // parent and the two still agree. A record without a node is moved in the lists all
            // the same, so that the next rebuild shows it under the new group.
            if (!node.isValid() || m_model.moveNode(node, newGroup))
                MoveRecord(m_session, *record, group->id);
        }
        // One sort after the last move is enough. The ticks follow for the groups that lost nodes
        // and for the one that gained them, as both sets of children have changed.
        m_model.sortTree();
        for (const QPersistentModelIndex &old : std::as_const(oldGroups))
            m_model.UpdateGroupCheckState(old);
        m_model.UpdateGroupCheckState(newGroup);
    }
    finish(owner, {contactResult, groupResult});
}
