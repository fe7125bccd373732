#pragma once
// Changing the account password: asks for the current and the new password, sends
// "edit_user", tells the user what the service answered and signs in again when the
// session is in doubt. The saved password of the current user always follows the
// session's password afterwards.

#include <QString>

#include <functional>

class CommandChannel;
class OvikSettings;
class QObject;
class Session;
class UserFeedback;

class PasswordChangeFlow
{
public:
    // Asks for the passwords; false when the user cancelled. Fills both texts as typed.
    using PasswordDialog = std::function<bool(QString &current, QString &newPassword)>;

    // How the flow answers one result code of "edit_user".
    struct Reaction {
        bool adopt = false;    // the new password becomes the session's
        QString notice;        // shown after the busy window went; empty: none
        bool reSignIn = false; // after the notice: the sign-in window again
    };

    struct Outcome {
        bool sent = false; // "edit_user" went out (the dialog ended with OK)
        QString result;    // its result code; empty when nothing was sent
    };

    PasswordChangeFlow(Session &session, OvikSettings &settings, CommandChannel &channel,
                       UserFeedback &feedback);

    static Reaction reactionTo(const QString &result);

    // Runs the dialog and, on OK, the command. The busy window and the notices show
    // over owner (the main window).
    Outcome ChangePassword(QObject *owner, const PasswordDialog &dialog);

private:
    void keepSessionPassword();

    Session &m_session;
    OvikSettings &m_settings;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
};
