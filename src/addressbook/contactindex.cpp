#include "addressbook/contactindex.h"

#include "addressbook/parallelwalk.h"
#include "addressbook/recordprefetch.h"

#include <vector>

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

// A big list is walked by a few threads, each over a stretch of it, while this one
// waits for them: the first contact with an id is the one of the earliest stretch.
ContactIndex::ContactIndex(const Session &session, const QSet<qint32> &ids)
    : m_session(session), m_releases(session.ContactList.releases())
{
    m_contacts.reserve(ids.size());
    const KeyedList<ContactData> &list = session.ContactList;
    const auto count = size_t(list.size());
    std::vector<QHash<qint32, ContactData *>> found(ParallelWalk::stretches(count));
    ParallelWalk::run(count, [&](size_t part, size_t begin, size_t end) {
        QHash<qint32, ContactData *> &first = found[part];
        for (size_t i = begin; i < end; ++i) {
            if (const size_t ahead = i + RecordPrefetch::Distance; ahead < end)
                RecordPrefetch::record(list.recordAt(qsizetype(ahead)));
            ContactData *contact = list.recordAt(qsizetype(i));
            if (!contact->isGroup && ids.contains(contact->id) && !first.contains(contact->id))
                first.insert(contact->id, contact);
        }
    });
    for (const QHash<qint32, ContactData *> &part : found) {
        for (auto it = part.cbegin(); it != part.cend(); ++it) {
            if (!m_contacts.contains(it.key()))
                m_contacts.insert(it.key(), it.value());
        }
    }
}
