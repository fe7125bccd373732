#pragma once
// How an edit changes the session's lists, so that every later rebuild of the tree
// (a search, a reload of the contacts) shows the address book as the user left it.
// The tree's nodes point at these records: take the nodes out of the tree before
// their records are removed here.

#include "core/contactdata.h"
#include "core/session.h"

#include <QSet>

// A new contact joins ContactList under its id; the list owns it from now on.
void AppendContact(Session &session, ContactData *contact);

// A new group joins GroupList under its id and GroupsByParent under its parent's
// id, as a group read from the service does; GroupList owns it from now on.
void AppendGroup(Session &session, ContactData *group);

// Frees these contacts (their histories in memory with them).
void RemoveContacts(Session &session, const QSet<const ContactData *> &contacts);

// Frees the groups with these ids and everything below them: their subgroups,
// however deep, and the contacts of all of them, as the service deletes them.
void RemoveGroups(Session &session, const QSet<qint32> &groupIds);

// Frees every contact and group: what clearing the contact list leaves.
void ClearAddressBook(Session &session);

// Puts a contact or a group under the group with this id. A group also moves to
// the end of GroupsByParent under its new parent's id.
void MoveRecord(Session &session, ContactData &record, qint32 newParentId);
