#include "addressbook/contactindex.h"

ContactIndex::ContactIndex(const Session &session)
    : m_session(session), m_releases(session.ContactList.releases())
{
    m_contacts.reserve(session.ContactList.size());
    for (const auto &entry : session.ContactList) {
        ContactData *contact = entry.record;
        // The first contact with an id wins, as in a walk of the list.
        if (!contact->isGroup && !m_contacts.contains(contact->id))
            m_contacts.insert(contact->id, contact);
    }
}

ContactIndex::ContactIndex(const Session &session, const QSet<qint32> &ids)
    : m_session(session), m_releases(session.ContactList.releases())
{
    m_contacts.reserve(ids.size());
    for (const auto &entry : session.ContactList) {
        ContactData *contact = entry.record;
        if (!contact->isGroup && ids.contains(contact->id) && !m_contacts.contains(contact->id))
            m_contacts.insert(contact->id, contact);
    }
}
