#pragma once
// What the reply notifications need from the main window: whether the user works
// in it, and bringing a contact's conversation up. The ui layer implements it.

#include <QtGlobal>

class ReplyNotificationHost
{
public:
    virtual ~ReplyNotificationHost() = default;

    // The main window is the active window: new replies are seen there.
    virtual bool mainWindowActive() const = 0;
    // A reply notification was activated: the main window comes up on the message
    // center with this contact selected.
    virtual void ShowReplyContact(qint32 contactId) = 0;
};
