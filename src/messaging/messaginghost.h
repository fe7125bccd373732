#pragma once
// What the send flow and the reply synchronisation need from the message center:
// the conversation view, the account labels, and the main window's reply timer. The
// contact tree is theirs directly, through its model; the tray balloon is a signal of
// ReplySync, connected where the program is wired. The ui layer implements it.

#include "core/contactdata.h"

#include <QString>

class MessagingHost
{
public:
    virtual ~MessagingHost() = default;

    // The balance labels under the message box, from the session's Balance.
    virtual void UpdateAccountLabels() = 0;
    // The conversation view shows this contact's history.
    virtual void ShowConversation(ContactData &contact) = 0;
    // The periodic reply synchronisation stops.
    virtual void StopReplyTimer() = 0;
};
