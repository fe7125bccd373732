#pragma once
// The account options as the control panel edits them: taken from what the service
// holds when the page is entered, changed as the user clicks and types, and sent
// back when the page is left, only when they differ from the service's values.

#include "core/extdata.h"

#include <QString>

class CommandChannel;
class QObject;
class Session;
class UserFeedback;

class AccountOptions
{
public:
    AccountOptions(Session &session, CommandChannel &channel, UserFeedback &feedback);

    // The pending values take the service's (AccountExtData).
    void FillAccountOptions();
    // After a new sign-in, perhaps as another user: asks "exdata" again and takes the
    // options of the account now signed in, or none when the answer is not "E_OK".
    void ReloadAccountExtData();
    const ExtData &pending() const { return m_pending; }
    void setForwardReplies(bool on) { m_pending.forwardReplies = on; }
    // Kept exactly as typed; the service judges the number.
    void setRepliesNumber(const QString &number) { m_pending.repliesNumber = number; }
    void setIncomingAll(bool on) { m_pending.incomingAll = on; }
    void setEmailOnResponse(bool on) { m_pending.emailOnResponse = on; }

    // Whether the pending values differ from the service's; the number is compared
    // as text, so "0123" is not "123".
    bool changed() const;
    // Sends "exdata_save" when something changed. On "E_OK" the service's values are
    // the pending ones; any other answer leaves them and tells the user over owner.
    // Returns the result code, or an empty text when nothing was sent.
    QString SaveAccountExtData(QObject *owner);
    // The notice for a result of "exdata_save"; empty for "E_OK".
    static QString noticeFor(const QString &result);

private:
    Session &m_session;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
    ExtData m_pending;
};
