#pragma once
// The state the whole program shares for one run: the session values, the lists of
// server data and the few flags through which the parts meet. One instance, passed
// to whoever needs it.

#include "core/balancedata.h"
#include "core/codepage.h"
#include "core/contactdata.h"
#include "core/countrydata.h"
#include "core/extdata.h"
#include "core/flowgate.h"
#include "core/keyedlist.h"
#include "core/replydata.h"

#include <QString>

#include <memory>

class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Frees contacts, groups and countries, in that order, and the replies.
    void freeLists();
    // The contact (never a group) with this id, or null.
    ContactData *findContactById(qint32 id) const;

    QString SessionSequence;
    QString UserId;
    QString UserLogin;
    QString UserPassword;
    QString AppVersion;
    QString DataFolder;

    KeyedList<CountryData> CountryList{KeyedList<CountryData>::Owns};
    KeyedList<ContactData> GroupList{KeyedList<ContactData>::Owns};
    KeyedList<ContactData> GroupsByParent{KeyedList<ContactData>::Borrows};
    KeyedList<ContactData> ContactList{KeyedList<ContactData>::Owns};
    KeyedList<ReplyData> ReplyList{KeyedList<ReplyData>::Owns};

    std::unique_ptr<BalanceData> Balance;
    ExtData AccountExtData;

    // The user flows running now; the periodic reply run waits for them.
    FlowGate Flows;

    bool CommandBusy = false;
    bool ReplySyncEnabled = false;
    bool ExitRequested = false;

    // The code page of the wire and the files; the system's unless a test sets one.
    CodePage codePage;
};
