#include "support/scriptedaddressbookdialogs.h"

#include "core/countrydata.h"
#include "core/session.h"
#include "core/waithook.h"

bool ScriptedAddressBookDialogs::ExecuteContactDialog(ContactData &record, bool isNew)
{
    WaitHook::waiting();
    contactsShown.append({isNew, record.name, record.phone, record.country ? record.country->id : 0,
                          record.blocked});
    if (contactAnswers.isEmpty())
        return false;
    const ContactAnswer answer = contactAnswers.takeFirst();
    // A country is written into the record the moment it is picked, as the real
    // dialog does, also when the dialog is cancelled afterwards.
    if (answer.countryId)
        record.country = m_session.CountryList.find(*answer.countryId);
    if (!answer.ok)
        return false;
    record.isGroup = false;
    record.name = answer.name.value_or(record.name).trimmed();
    record.phone = answer.phone.value_or(record.phone).trimmed();
    record.blocked = answer.blocked.value_or(record.blocked);
    return true;
}

QString ScriptedAddressBookDialogs::ExecuteGroupDialog(bool isNew, const QString &initialName)
{
    WaitHook::waiting();
    groupsShown.append({isNew, initialName});
    return groupAnswers.isEmpty() ? QString() : groupAnswers.takeFirst();
}
