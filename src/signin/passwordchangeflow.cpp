#include "signin/passwordchangeflow.h"

#include "core/session.h"
#include "core/userfeedback.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "settings/oviksettings.h"

PasswordChangeFlow::PasswordChangeFlow(Session &session, OvikSettings &settings,
                                       CommandChannel &channel, UserFeedback &feedback)
    : m_session(session), m_settings(settings), m_channel(channel), m_feedback(feedback)
{
}

PasswordChangeFlow::Reaction PasswordChangeFlow::reactionTo(const QString &result)
{
    Reaction reaction;
    if (result == ResultCode::OK) {
        reaction.adopt = true;
    } else if (result == ResultCode::Password) {
        reaction.notice = MessageText::WrongPassword;
    } else if (result == ResultCode::Sequence) {
        reaction.notice = MessageText::LostSession;
        reaction.reSignIn = true;
    } else {
        // Anything else, a failed delivery included: the connection or the session is
        // in doubt, so the user signs in again.
        reaction.notice = MessageText::Connection;
        reaction.reSignIn = true;
    }
    return reaction;
}

PasswordChangeFlow::Outcome PasswordChangeFlow::ChangePassword(QObject *owner,
                                                               const PasswordDialog &dialog)
{
    const FlowGate::Scope flow(m_session.Flows);
    Outcome outcome;
    QString current;
    QString newPassword;
    if (dialog && dialog(current, newPassword)) {
        m_feedback.ShowBusy(owner, MessageText::BusyChangingPassword);
        QueueProcessorCommand command = Commands::editUser(m_session, current, newPassword);
        m_channel.ProcessCommand(command);
        outcome.sent = true;
        outcome.result = command.result;

        const Reaction reaction = reactionTo(outcome.result);
        if (reaction.adopt)
            m_session.UserPassword = newPassword;
        m_feedback.HideBusy();
        if (!reaction.notice.isEmpty())
            m_feedback.ShowNotice(owner, reaction.notice);
        if (reaction.reSignIn)
            m_feedback.ReSignIn();
    }
    keepSessionPassword();
    return outcome;
}

void PasswordChangeFlow::keepSessionPassword()
{
    // Whatever happened (a cancel, a refusal, a new sign-in), the saved password is
    // the one the session signs in with now; the settings keep it in the password
    // store only.
    if (UserSettings *user = m_settings.currentUser())
        user->password = m_session.UserPassword;
}
