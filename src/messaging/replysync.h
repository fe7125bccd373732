#pragma once
// The periodic reply synchronisation: asks the service for the replies not handed
// out yet, files them into the contacts' histories (reading the contacts again when
// a reply names one this session does not know), refreshes the balance, and tells
// the user about a lost session, a disabled reply service or a lost connection.
// The reply scheduler runs it: for the reply timer and for the Refresh button.

#include "protocol/answerlines.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CommandChannel;
class ContactTreeModel;
class MessageHistory;
class MessagingHost;
class OvikSettings;
class Session;
class UserFeedback;

class ReplySync : public QObject
{
    Q_OBJECT

public:
    // How a periodic run answers the result code of "get_replies".
    struct Reaction {
        bool synchronise = false; // file the answer's replies (SyncReplies)
        bool disableSync = false; // ReplySyncEnabled := no
        QString notice;           // empty: none
        bool balloon = false;     // the "Connection Problems" tray balloon
    };

    ReplySync(Session &session, const OvikSettings &settings, CommandChannel &channel,
              UserFeedback &feedback, MessageHistory &history, ContactTreeModel &contacts,
              QObject *parent = nullptr);

    // The windows, once they exist; may be null. New replies are flagged on the
    // tree through MessageHistory::replyFiled, as at sign-in.
    void setHost(MessagingHost *host) { m_host = host; }

    static Reaction reactionTo(const QString &result, bool popupLostConnection);

    // One run of the reply timer: when ReplySyncEnabled is off only stops the timer;
    // otherwise "get_replies" with "all" = "0" and the reaction to its result, with
    // notices owned by owner. No busy window of its own. Returns the result code,
    // empty when nothing was sent.
    QString Run(QObject *owner);
    // The Refresh button: the same run under the busy text "Receiving replies...",
    // or, with ReplySyncEnabled off, only the timer stopped.
    QString Refresh(QObject *owner);

    // Files the replies of an "E_OK" answer. When a reply comes from a contact not
    // in ContactList the contacts are read again ("get_contacts") and the tree
    // rebuilt, once for the whole answer however many such replies it holds. Then
    // the replies are attached as received, and when the answer had lines the
    // balance is refreshed.
    void SyncReplies(const AnswerLines &lines);

    // Replaces ContactList with the records of a "get_contacts" answer: the tree is
    // emptied first and rebuilt afterwards (when it was built: during a sign-in it
    // stays empty), and contacts that stay keep their tick and unread mark.
    void ReadContactsAgain(const AnswerLines &lines);

signals:
    // The "Connection Problems" balloon of the tray icon: a periodic run lost the
    // connection (with the pop-up option on).
    void trayBalloonRequested(const QString &title, const QString &text);

private:
    Session &m_session;
    const OvikSettings &m_settings;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
    MessageHistory &m_history;
    ContactTreeModel &m_contacts;
    MessagingHost *m_host = nullptr;
};
