#pragma once
// The address book's small questions: a contact's label, a country by its id text
// or for a contact, and the children of a group.

#include "core/contactdata.h"
#include "core/countrydata.h"
#include "core/session.h"

#include <QHash>
#include <QList>
#include <QString>

// The name when it is not empty; otherwise "+", the country's prefix, " " and the
// phone ("+44 123"). Without a country the prefix is empty.
QString ContactCaption(const ContactData &contact);

// The country under this key (letter case ignored), or null.
const CountryData *FindCountry(const Session &session, const QString &idText);

// The country a contact with this country key gets: the one under the key, else
// the one under "183", else the first of CountryList, else none.
const CountryData *CountryForContact(const Session &session, const QString &idText);

// The children of the group with this id (0 = the top level) in list order: the
// entries of ContactList with that parentId, then those of GroupsByParent.
// A contact by id is Session::findContactById; ContactIndex does it in bulk.
QList<ContactData *> ChildrenOfGroup(const Session &session, qint32 groupId);

// The same for every parent id at once, in one walk over the two lists: what a
// whole tree needs, without a walk per group.
QHash<qint32, QList<ContactData *>> ChildrenByParent(const Session &session);
