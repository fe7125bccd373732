#include "messaging/sendflow.h"

#include "addressbook/answerreaders.h"
#include "addressbook/contactindex.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "messaging/composerrules.h"
#include "messaging/messagehistory.h"
#include "messaging/messaginghost.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "settings/oviksettings.h"

#include <QSet>

namespace {

QList<qint32> eachOnce(const QList<qint32> &ids)
{
    QList<qint32> unique;
    QSet<qint32> seen;
    for (const qint32 id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            unique << id;
        }
    }
    return unique;
}

} // namespace

SendFlow::SendFlow(Session &session, const OvikSettings &settings, CommandChannel &channel,
                   UserFeedback &feedback, MessageHistory &history)
    : m_session(session), m_settings(settings), m_channel(channel), m_feedback(feedback),
      m_history(history)
{
}

SendFlow::Reaction SendFlow::reactionTo(const QString &result, bool popupMessageSent,
                                        bool popupMessageNotSent)
{
    Reaction reaction;
    if (result == ResultCode::Sequence) {
        // The session is gone: a balance request would only be refused.
        reaction.refreshBalance = false;
        reaction.notice = MessageText::LostSession;
        reaction.reSignIn = true;
    } else if (result == ResultCode::OK) {
        reaction.delivered = true;
        if (popupMessageSent)
            reaction.notice = MessageText::MessageSent;
    } else if (result == ResultCode::Mail) {
        if (popupMessageNotSent)
            reaction.notice = MessageText::MessageNotSent;
    } else if (result == ResultCode::SmsLimitOut) {
        reaction.notice = MessageText::SmsLimitOut;
    } else if (result == ResultCode::ServiceDisabled) {
        reaction.notice = MessageText::MassSendingDisabled;
    } else if (result == ResultCode::TooManyRecipients) {
        reaction.notice = MessageText::TooManyRecipients;
    } else if (result == ResultCode::MustBeOneRecipient) {
        reaction.notice = MessageText::MustBeOneRecipient;
    } else {
        // Anything else, a failed delivery included: the connection or the session
        // is in doubt, so the user signs in again.
        reaction.notice = MessageText::Connection;
        reaction.reSignIn = true;
    }
    return reaction;
}

SendFlow::Outcome SendFlow::Send(QObject *owner, const QList<qint32> &recipients,
                                 const QString &text)
{
    Outcome outcome;
    const QList<qint32> ids = eachOnce(recipients);
    if (!HasMessageText(text) || ids.isEmpty())
        return outcome;
    const QString message = WithCrLfBreaks(text);

    // The periodic reply run waits until the send has ended.
    const FlowGate::Scope flow(m_session.Flows);
    m_feedback.ShowBusy(owner, MessageText::BusySending);
    QueueProcessorCommand command = Commands::sendSms(m_session, ids, message);
    m_channel.ProcessCommand(command);
    outcome.sent = true;
    outcome.result = command.result;

    const GeneralSettings &options = m_settings.generalSettings;
    const Reaction reaction =
        reactionTo(outcome.result, options.popupMessageSent, options.popupMessageNotSent);
    if (reaction.refreshBalance)
        refreshBalance();
    m_feedback.HideBusy();

    if (reaction.delivered)
        addToHistories(ids, message, outcome);
    // The labels are brought up to date after a delivered message; after any other
    // answer they keep what they showed.
    if (m_host && reaction.delivered)
        m_host->UpdateAccountLabels();
    if (!reaction.notice.isEmpty())
        m_feedback.ShowNotice(owner, reaction.notice);
    if (reaction.reSignIn)
        m_feedback.ReSignIn();
    return outcome;
}

bool SendFlow::refreshBalance()
{
    m_feedback.SetBusyText(MessageText::BusyBalance);
    QueueProcessorCommand command = Commands::getBalance(m_session);
    m_channel.ProcessCommand(command);
    return command.result == ResultCode::OK && ReadBalance(m_session, command.lines);
}

void SendFlow::addToHistories(const QList<qint32> &recipients, const QString &text,
                              Outcome &outcome)
{
    // Ids only: ending the batch may write the files on a worker thread, or report a
    // failed save, and whatever runs meanwhile may read ContactList again.
    qint32 lastId = 0;
    {
        const ContactIndex contacts(m_session);
        const MessageHistory::SaveBatch batch(m_history);
        for (const qint32 id : recipients) {
            ContactData *contact = contacts.find(id);
            if (!contact)
                continue;
            m_history.AddMessage(*contact, text, 0, 0);
            lastId = id;
        }
    }
    // Showing each recipient in turn would end on the last one anyway.
    ContactData *last = lastId ? m_session.findContactById(lastId) : nullptr;
    if (!last)
        return;
    outcome.shownContact = last->id;
    if (m_host)
        m_host->ShowConversation(*last);
}
