#pragma once
// What the address book editing asks the person at the screen: a contact's fields
// and a group's name. The ui layer implements it with the contact and group dialogs;
// tests script the answers.

#include "core/contactdata.h"

#include <QString>

class AddressBookDialogs
{
public:
    virtual ~AddressBookDialogs() = default;

    // Shows the contact dialog for record ("Add contact" when isNew, else "Edit
    // contact"). On OK writes the trimmed name and phone, the block flag and the
    // chosen country into record, turns isGroup off and returns true. A country
    // chosen before a cancel stays in record: callers pass a record they may drop.
    virtual bool ExecuteContactDialog(ContactData &record, bool isNew) = 0;
    // Shows the group dialog ("Add group" when isNew, else "Edit group") starting
    // with initialName; the name exactly as typed on OK, empty text when cancelled.
    virtual QString ExecuteGroupDialog(bool isNew, const QString &initialName) = 0;
};
