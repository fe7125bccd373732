/*
 * Holds an edited copy of the account options beside the session's copy, which stands for what the
 * service last confirmed. Filling or reloading makes the two equal, the setters change only the
 * pending copy, and saving sends it when they differ. The session's copy takes the edits only
 * after a successful answer, so the comparison stays meaningful between saves.
 */
#include "signin/accountoptions.h"

#include "core/session.h"
#include "core/userfeedback.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"

#include <QStringList>

AccountOptions::AccountOptions(Session &session, CommandChannel &channel, UserFeedback &feedback)
    : m_session(session), m_channel(channel), m_feedback(feedback)
{
}

void AccountOptions::FillAccountOptions()
{
    m_pending = m_session.AccountExtData;
}

void AccountOptions::ReloadAccountExtData()
{
    const FlowGate::Scope flow(m_session.Flows);
    QueueProcessorCommand command = Commands::exdata(m_session);
    m_channel.ProcessCommand(command);
    // Data lines 5 to 8, each applied only when the answer has it.
    ExtData ext;
    // QStringList::value() gives an empty string past the end, so a five-line answer sets
    // forwardReplies from its last line, leaves the number empty and the other two flags false.
    // The earlier options are not merged in.
    if (command.result == ResultCode::OK) {
        const QStringList lines = command.lines.toStringList();
        const auto flag = [&lines](int i) { return lines.value(i) == QLatin1String("1"); };
        ext.forwardReplies = flag(4);
        ext.repliesNumber = lines.value(5);
        ext.incomingAll = flag(6);
        ext.emailOnResponse = flag(7);
    }
    m_session.AccountExtData = ext;
    m_pending = ext;
}

bool AccountOptions::changed() const
{
    const ExtData &held = m_session.AccountExtData;
    return m_pending.forwardReplies != held.forwardReplies ||
           m_pending.repliesNumber.compare(held.repliesNumber, Qt::CaseSensitive) != 0 ||
           m_pending.incomingAll != held.incomingAll ||
           m_pending.emailOnResponse != held.emailOnResponse;
}

QString AccountOptions::noticeFor(const QString &result)
{
    if (result == ResultCode::OK)
        return QString();
    if (result == ResultCode::Sequence)
        return MessageText::LostSession;
    return MessageText::Connection;
}

QString AccountOptions::SaveAccountExtData(QObject *owner)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!changed())
        return QString();
    QueueProcessorCommand command =
        Commands::exdataSave(m_session, m_pending.forwardReplies, m_pending.repliesNumber,
                             m_pending.incomingAll, m_pending.emailOnResponse);
    m_channel.ProcessCommand(command);
    // After any other answer the pending values still differ from the session's, so a later call
    // sends them again unless they were refilled meanwhile.
    if (command.result == ResultCode::OK)
        m_session.AccountExtData = m_pending;
    else
        m_feedback.ShowNotice(owner, noticeFor(command.result));
    return command.result;
}
