#pragma once
// The contact and group dialogs as a test plays them: every call takes the next
// queued answer and is remembered with what the dialog was shown. A contact answer
// types a name and a phone, picks a country by its id and ticks Block like a user
// would; fields it leaves unset stay as the dialog showed them. With no answer left
// the dialog is cancelled.

#include "addressbook/addressbookdialogs.h"

#include <QList>
#include <QString>

#include <optional>

class Session;

class ScriptedAddressBookDialogs : public AddressBookDialogs
{
public:
    struct ContactAnswer {
        bool ok = true;
        std::optional<QString> name;
        std::optional<QString> phone;
        std::optional<QString> countryId; // a key of CountryList
        std::optional<bool> blocked;
    };
    struct ContactShown {
        bool isNew = false;
        QString name;
        QString phone;
        qint32 countryId = 0; // 0: none
        bool blocked = false;
    };
    struct GroupShown {
        bool isNew = false;
        QString initialName;
    };

    // Countries are picked from the session's CountryList.
    explicit ScriptedAddressBookDialogs(const Session &session) : m_session(session) {}

    bool ExecuteContactDialog(ContactData &record, bool isNew) override;
    QString ExecuteGroupDialog(bool isNew, const QString &initialName) override;

    QList<ContactAnswer> contactAnswers;
    // The text typed into the group dialog, returned as it is; empty: cancelled.
    QList<QString> groupAnswers;

    QList<ContactShown> contactsShown;
    QList<GroupShown> groupsShown;

private:
    const Session &m_session;
};
