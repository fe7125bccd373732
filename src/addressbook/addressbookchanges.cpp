/*
 * Keeps the session's address book lists in step when contacts and groups are added, removed or
 * moved. Group records stand in two lists, GroupList as their owner and GroupsByParent as a
 * borrowed view keyed by parent id, so a change to the groups has to touch both. What lies below a
 * group is judged by the parentId in the records, not by the list keys.
 */
#include "addressbook/addressbookchanges.h"

#include <QHash>
#include <QList>

void AppendContact(Session &session, ContactData *contact)
{
    session.ContactList.append(QString::number(contact->id), contact);
}

void AppendGroup(Session &session, ContactData *group)
{
    session.GroupList.append(QString::number(group->id), group);
    session.GroupsByParent.append(QString::number(group->parentId), group);
}

void RemoveContacts(Session &session, const QSet<const ContactData *> &contacts)
{
    if (!contacts.isEmpty())
        session.ContactList.removeIf([&](const ContactData *c) { return contacts.contains(c); });
}

void RemoveGroups(Session &session, const QSet<qint32> &groupIds)
{
    if (groupIds.isEmpty())
        return;
    // With group 7 under 5 and group 9 under 7, removing {5} finds 7 here, then 9, and dooms all
    // three.
    QHash<qint32, QList<qint32>> subgroups;
    for (const auto &entry : session.GroupList)
        subgroups[entry.record->parentId].append(entry.record->id);

    // Every group below the doomed ones, each once: a group listed under its own id
    // (or in a circle) cannot make the walk endless.
    QSet<qint32> doomed;
    QList<qint32> pending(groupIds.cbegin(), groupIds.cend());
    while (!pending.isEmpty()) {
        const qint32 id = pending.takeLast();
        if (doomed.contains(id))
            continue;
        doomed.insert(id);
        pending.append(subgroups.value(id));
    }

    session.ContactList.removeIf(
        [&](const ContactData *c) { return doomed.contains(c->parentId); });
    // GroupsByParent only borrows the records that GroupList frees.
    const auto isDoomed = [&](const ContactData *g) { return doomed.contains(g->id); };
    session.GroupsByParent.removeIf(isDoomed);
    session.GroupList.removeIf(isDoomed);
}

void ClearAddressBook(Session &session)
{
    session.ContactList.clear();
    session.GroupsByParent.clear();
    session.GroupList.clear();
}

void MoveRecord(Session &session, ContactData &record, qint32 newParentId)
{
    record.parentId = newParentId;
    if (!record.isGroup)
        return;
    // The entry still carries the old parent's id as its key, so it is taken out and appended
    // again; a group without an entry is simply appended.
    const qsizetype place = session.GroupsByParent.indexOfRecord(&record);
    if (place >= 0)
        session.GroupsByParent.takeAt(place);
    session.GroupsByParent.append(QString::number(newParentId), &record);
}
