/*
 * Walks or searches the session's lists and hands back pointers to the records they hold. Nothing
 * is copied, so a pointer is good only until the readers fill that list anew.
 */
#include "addressbook/addressbooklookup.h"

QString ContactCaption(const ContactData &contact)
{
    if (!contact.name.isEmpty())
        return contact.name;
    const QString prefix = contact.country ? contact.country->phonePrefix : QString();
    return QLatin1Char('+') + prefix + QLatin1Char(' ') + contact.phone;
}

const CountryData *FindCountry(const Session &session, const QString &idText)
{
    return session.CountryList.find(idText);
}

const CountryData *CountryForContact(const Session &session, const QString &idText)
{
    if (const CountryData *country = FindCountry(session, idText))
        return country;
    // Reached with an empty key too, so a contact whose country key is unknown still gets a
    // country as long as the list has one.
    if (const CountryData *fallBack = FindCountry(session, QStringLiteral("183")))
        return fallBack;
    return session.CountryList.isEmpty() ? nullptr : session.CountryList.recordAt(0);
}

QList<ContactData *> ChildrenOfGroup(const Session &session, qint32 groupId)
{
    QList<ContactData *> children;
    for (const auto &entry : session.ContactList) {
        if (entry.record->parentId == groupId)
            children.append(entry.record);
    }
    for (const auto &entry : session.GroupsByParent) {
        if (entry.record->parentId == groupId)
            children.append(entry.record);
    }
    return children;
}

// A parent without children has no entry here, so look ids up with value(), which then gives an
// empty list. Contacts come before groups, as in ChildrenOfGroup.
QHash<qint32, QList<ContactData *>> ChildrenByParent(const Session &session)
{
    QHash<qint32, QList<ContactData *>> children;
    for (const auto &entry : session.ContactList)
        children[entry.record->parentId].append(entry.record);
    for (const auto &entry : session.GroupsByParent)
        children[entry.record->parentId].append(entry.record);
    return children;
}
