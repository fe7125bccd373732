#pragma once
// Finds contacts by id in constant time, for work that looks up many of them (a
// whole answer of replies): the same answer as Session::findContactById, the first
// contact (never a group) of ContactList with that id. It holds pointers into
// ContactList; should records leave that list (it was read again while something
// waited), it no longer trusts them and asks the list itself, so an index kept
// across a wait by mistake answers right, only slower.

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

    ContactData *find(qint32 id) const
    {
        if (m_session.ContactList.releases() != m_releases)
            return m_session.findContactById(id);
        return m_contacts.value(id, nullptr);
    }

private:
    const Session &m_session;
    quint64 m_releases;
    QHash<qint32, ContactData *> m_contacts;
};
