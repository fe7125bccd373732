#pragma once
// Sending a message: "send_sms" to the ticked contacts, a balance refresh, the
// result shown to the user, and on success the message added to every recipient's
// history.

#include <QList>
#include <QString>

class CommandChannel;
class MessageHistory;
class MessagingHost;
class OvikSettings;
class QObject;
class Session;
class UserFeedback;

class SendFlow
{
public:
    // How the flow answers one result code of "send_sms".
    struct Reaction {
        bool delivered = false;     // add the message to the recipients' histories
        bool refreshBalance = true; // "get_balance" after the send
        QString notice;             // shown after the busy window went; empty: none
        bool reSignIn = false;      // after the notice: the sign-in window again
    };

    struct Outcome {
        bool sent = false;       // "send_sms" went out
        QString result;          // its result code; empty when nothing was sent
        qint32 shownContact = 0; // the recipient whose conversation is shown; 0: none
    };

    SendFlow(Session &session, const OvikSettings &settings, CommandChannel &channel,
             UserFeedback &feedback, MessageHistory &history);

    // The windows, once they exist; may be null.
    void setHost(MessagingHost *host) { m_host = host; }

    // The notice and the steps for a result code, as decided by the code alone and
    // the two pop-up options.
    static Reaction reactionTo(const QString &result, bool popupMessageSent,
                               bool popupMessageNotSent);

    // Sends text (line breaks become CR LF) to the contacts with these ids, in this
    // order (the tree's display order), each once. Nothing happens, and nothing is
    // shown, when the text is blank or no recipient is given. The busy window shows
    // over owner, which also owns the notices.
    //
    // The contacts are looked up again by id after the commands: a reply from an
    // unknown contact that arrives meanwhile reads ContactList anew. A recipient no
    // longer in ContactList then gets no history entry.
    Outcome Send(QObject *owner, const QList<qint32> &recipients, const QString &text);

private:
    bool refreshBalance();
    void addToHistories(const QList<qint32> &recipients, const QString &text, Outcome &outcome);

    Session &m_session;
    const OvikSettings &m_settings;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
    MessageHistory &m_history;
    MessagingHost *m_host = nullptr;
};
