#pragma once
// Signing in: draws a session token, sends the chain of loading commands and fills
// the session's lists; runs the sign-in window at start and again when a session
// is lost.

#include <QString>

class CommandChannel;
class ContactTreeModel;
class MessageHistory;
class OvikSettings;
class QObject;
class Session;
class SignInWindowHost;
class UpdateCheck;
class UserFeedback;

class SignInFlow
{
public:
    SignInFlow(Session &session, OvikSettings &settings, CommandChannel &channel,
               UserFeedback &feedback, MessageHistory &history, UpdateCheck &updateCheck,
               ContactTreeModel &contacts);

    // The windows, once they exist; RunSignInWindow needs them.
    void setHost(SignInWindowHost *host) { m_host = host; }

    // Returns "E_OK" (also when "get_replies" finds the reply service disabled), the
    // code of the command that failed, or "E_ERROR" when a request could not be
    // delivered.
    QString SignIn(QObject *owner, const QString &login, const QString &password,
                   bool savePassword);

    // The sign-in window's modal result; for a re-sign-in the main window is
    // brought up to date with the new session.
    int RunSignInWindow(bool reSignIn);
    // After a lost session: signs in again, or ends the program when cancelled.
    // Returns true when signed in again.
    bool ReSignInOrExit();

    // 32 characters from A-Z and a-f, from the system's secure random source.
    static QString NewSessionToken();
    // "OvikClient v" and the version: the sign-in window's caption.
    QString applicationTitle() const;

private:
    QString loadChain(QObject *owner, const QString &login, const QString &password,
                      bool savePassword, QByteArray &lastBody);

    Session &m_session;
    OvikSettings &m_settings;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
    MessageHistory &m_history;
    UpdateCheck &m_updateCheck;
    ContactTreeModel &m_contacts;
    SignInWindowHost *m_host = nullptr;
};
