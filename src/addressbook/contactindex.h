#pragma once
// Finds contacts by id in constant time, for work that looks up many of them (a
// whole answer of replies): the same answer as Session::findContactById, the first
// contact (never a group) of ContactList with that id. It holds pointers into
// ContactList, so it is valid until that list changes; build a new one then.

#include "core/contactdata.h"
#include "core/session.h"

#include <QHash>
#include <QSet>

class ContactIndex
{
public:
    explicit ContactIndex(const Session &session);
    // Only the contacts with these ids: one walk of the list, without an entry for
    // every contact of a big address book when a few are looked up.
    ContactIndex(const Session &session, const QSet<qint32> &ids);

    ContactData *find(qint32 id) const { return m_contacts.value(id, nullptr); }

private:
    QHash<qint32, ContactData *> m_contacts;
};
