#pragma once
// What the send flow and the reply synchronisation need from the message center:
// the conversation view, the account labels, and the main window's tray balloon and
// reply timer. The contact tree is theirs directly, through its model. The ui layer
// implements it.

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
    // A notification-area balloon with the warning icon, taken away again after a
    // few seconds.
    virtual void ShowTrayBalloon(const QString &title, const QString &text) = 0;
    // The periodic reply synchronisation stops.
    virtual void StopReplyTimer() = 0;
};
