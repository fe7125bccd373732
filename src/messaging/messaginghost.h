#pragma once
// What the send flow and the reply synchronisation need from the main window and
// its message center: the contact tree, the conversation view, the account labels,
// the tray balloon and the reply timer. The ui layer implements it.

#include "core/contactdata.h"

#include <QString>

class MessagingHost
{
public:
    virtual ~MessagingHost() = default;

    // The contact tree: emptied before ContactList is read again (its nodes point
    // into the list), built anew from the lists afterwards.
    virtual void ClearTree() = 0;
    virtual void RebuildTree() = 0;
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
