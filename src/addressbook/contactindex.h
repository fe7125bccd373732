#pragma once
// Finds contacts by id in constant time, for work that looks up many of them (a
// whole answer of replies): the same answer as Session::findContactById, the first
// contact (never a group) of ContactList with that id. It holds pointers into
// ContactList, so it is valid until that list changes; build a new one then.

#include "core/contactdata.h"
#include "core/session.h"

#include <QHash>

class ContactIndex
{
public:
    explicit ContactIndex(const Session &session);

    ContactData *find(qint32 id) const { return m_contacts.value(id, nullptr); }

private:
    QHash<qint32, ContactData *> m_contacts;
};
