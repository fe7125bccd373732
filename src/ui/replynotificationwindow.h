#pragma once
// The main window as the reply notifications see it: whether the user works in
// it, and, when a notification is activated, the window brought up on the message
// center with the contact selected and its conversation shown, as a click on the
// contact would.

#include "desktop/replynotificationhost.h"

class ContactTreeModel;
class Session;
class TFormMain;

class ReplyNotificationWindow : public ReplyNotificationHost
{
public:
    ReplyNotificationWindow(Session &session, ContactTreeModel &contactTree, TFormMain &window);

    bool mainWindowActive() const override;
    void ShowReplyContact(qint32 contactId) override;

private:
    void showMessageCenter();
    void selectContact(qint32 contactId);

    Session &m_session;
    ContactTreeModel &m_contactTree;
    TFormMain &m_window;
};
