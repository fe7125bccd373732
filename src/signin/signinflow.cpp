#include "signin/signinflow.h"

#include "addressbook/answerreaders.h"
#include "addressbook/contacttreemodel.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "messaging/messagehistory.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "settings/oviksettings.h"
#include "signin/signinwindowhost.h"
#include "signin/updatecheck.h"

#include <QRandomGenerator>

SignInFlow::SignInFlow(Session &session, OvikSettings &settings, CommandChannel &channel,
                       UserFeedback &feedback, MessageHistory &history, UpdateCheck &updateCheck,
                       ContactTreeModel &contacts)
    : m_session(session), m_settings(settings), m_channel(channel), m_feedback(feedback),
      m_history(history), m_updateCheck(updateCheck), m_contacts(contacts)
{
}

QString SignInFlow::NewSessionToken()
{
    // The first 32 entries of the token alphabet: upper-case letters, then a to f.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    QString token;
    token.reserve(32);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i)
        token += QLatin1Char(alphabet[random->bounded(32)]);
    return token;
}

QString SignInFlow::applicationTitle() const
{
    return QStringLiteral("OvikClient v") + m_session.AppVersion;
}

QString SignInFlow::SignIn(QObject *owner, const QString &login, const QString &password,
                           bool savePassword)
{
    const FlowGate::Scope flow(m_session.Flows);
    // The update check goes first, with the previous session's id and token.
    if (m_settings.generalSettings.checkUpdates)
        m_updateCheck.CheckForUpdates(owner, true);

    m_session.UserLogin = login;
    m_session.UserPassword = password;
    m_session.SessionSequence = NewSessionToken();

    m_feedback.ShowBusy(owner, MessageText::BusyLoading);
    // A service that answers slowly, or not at all, holds no one: Cancel fails the
    // command that waits, as a lost connection, and the chain ends there.
    m_feedback.SetBusyCancel([this] { m_channel.CancelCommands(); });
    QByteArray lastBody;
    QString result = loadChain(owner, login, password, savePassword, lastBody);
    m_feedback.HideBusy();

    if (!lastBody.isEmpty() && result == QString::fromLatin1(lastBody))
        return ResultCode::Error;
    return result;
}

QString SignInFlow::loadChain(QObject *, const QString &login, const QString &password,
                              bool savePassword, QByteArray &lastBody)
{
    // Sends one command of the chain; returns its result code.
    const auto send = [&](QueueProcessorCommand command, const QString &busyText,
                          auto &&onSuccess) {
        if (!busyText.isEmpty())
            m_feedback.SetBusyText(busyText);
        lastBody = command.parameters;
        m_channel.ProcessCommand(command);
        if (command.result == ResultCode::OK)
            onSuccess(command);
        return command.result;
    };

    QueueProcessorCommand loginCommand =
        Commands::login(m_session, login, password, m_session.SessionSequence);
    lastBody = loginCommand.parameters;
    m_channel.ProcessCommand(loginCommand);
    QString result = loginCommand.result;
    if (result != ResultCode::OK)
        return result;
    // Without the account id no later command could succeed: an answer that lacks
    // it is treated like a connection failure.
    const QString userId = loginCommand.lines.isEmpty() ? QString() : loginCommand.lines.first();
    if (userId.trimmed().isEmpty()) {
        lastBody.clear();
        return ResultCode::Error;
    }
    if (UserSettings *user = m_settings.SelectUser(m_session.UserLogin)) {
        user->password = m_session.UserPassword;
        user->savePassword = savePassword;
    }
    m_session.UserId = userId;

    result =
        send(Commands::getBalance(m_session), MessageText::BusyBalance,
             [&](const QueueProcessorCommand &answer) { ReadBalance(m_session, answer.lines); });
    if (result != ResultCode::OK)
        return result;

    result =
        send(Commands::getCountry(m_session), MessageText::BusyCountries,
             [&](const QueueProcessorCommand &answer) { ReadCountries(m_session, answer.lines); });
    if (result != ResultCode::OK)
        return result;

    result =
        send(Commands::getGroups(m_session), MessageText::BusyGroups,
             [&](const QueueProcessorCommand &answer) { ReadGroups(m_session, answer.lines); });
    if (result != ResultCode::OK)
        return result;

    result = send(Commands::getContacts(m_session), MessageText::BusyContacts,
                  [&](const QueueProcessorCommand &answer) {
                      ReadContacts(m_session, answer.lines, m_history.historyLoader(),
                                   m_history.historyLoaderThreads());
                  });
    if (result != ResultCode::OK)
        return result;

    // The switch changes only once the service has answered: a reply timer tick that
    // comes while "get_replies" waits (a re-sign-in with the timer running) would
    // otherwise find it off and stop the periodic synchronisation for good.
    result =
        send(Commands::getReplies(m_session, true), MessageText::BusyReplies,
             [&](const QueueProcessorCommand &answer) { m_history.ReadReplies(answer.lines); });
    m_session.ReplySyncEnabled = result == ResultCode::OK;
    // An account without the reply service signs in all the same, only without
    // replies. From any earlier step the code is a failure like any other: letting
    // the user in then would open a window without an account behind it.
    return result == ResultCode::ServiceDisabled ? QString(ResultCode::OK) : result;
}

int SignInFlow::RunSignInWindow(bool reSignIn)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!m_host)
        return SignInWindowHost::Cancel;
    if (reSignIn) {
        // The tree's nodes point into the lists emptied below.
        m_contacts.ClearTree();
        m_host->SetMainCaptionToTitle();
    } else {
        m_host->SetSignInCaption(applicationTitle());
    }

    m_session.ContactList.clear();
    m_session.GroupsByParent.clear();
    m_session.GroupList.clear();
    m_session.CountryList.clear();

    const int result = m_host->ShowSignInWindow();
    if (result != SignInWindowHost::OK || !reSignIn)
        return result;

    m_host->RestoreMainCaption();
    m_host->RefreshAfterSignIn();
    m_host->FillFromSettings();
    return result;
}

bool SignInFlow::ReSignInOrExit()
{
    if (RunSignInWindow(true) == SignInWindowHost::OK)
        return true;
    m_session.ExitRequested = true;
    if (m_host)
        m_host->CloseMainWindow();
    return false;
}
