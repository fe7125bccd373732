/*
 * Asks the service for a newer version and, if the user agrees, opens the installer's web address.
 * The result code decides what is shown and is also returned, so a caller can react to codes for
 * which nothing is shown here.
 */
#include "signin/updatecheck.h"

#include "core/session.h"
#include "core/userfeedback.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"

#include <QCoreApplication>

UpdateCheck::UpdateCheck(Session &session, CommandChannel &channel, UserFeedback &feedback,
                         const QUrl &webUrl)
    : m_session(session), m_channel(channel), m_feedback(feedback), m_webUrl(webUrl)
{
}

QUrl UpdateCheck::installerUrl() const
{
    QUrl url = m_webUrl;
    // Replaces the whole path of the web address, while its scheme, host and port stay.
    url.setPath(QStringLiteral("/OvikSetup.exe"));
    return url;
}

QString UpdateCheck::updateQuestion(const QStringList &lines)
{
    // Each line gets a line break; trimming then drops the outer ones, so the lines "2.1" and ""
    // give "2.1".
    QString version;
    for (const QString &line : lines)
        version += line + QStringLiteral("\r\n");
    return QCoreApplication::translate("UpdateCheck",
                                       "New version %1 of OvikClient is available.\r\nDo you "
                                       "want to update now?")
        .arg(version.trimmed());
}

QString UpdateCheck::CheckForUpdates(QObject *owner, bool silent)
{
    const FlowGate::Scope flow(m_session.Flows);
    m_feedback.ShowBusy(owner, MessageText::BusyCheckingUpdates);
    QueueProcessorCommand command = Commands::checkUpdates(m_session);
    m_channel.ProcessCommand(command);

    if (command.result == ResultCode::No) {
        if (!silent)
            m_feedback.ShowInformation(owner, MessageText::NoUpdatesCaption,
                                       MessageText::NewestVersion);
    } else if (command.result == ResultCode::OK) {
        // The silent flag does not suppress this question; it only mutes the answer that there is
        // no update.
        if (m_feedback.AskYesNo(owner, MessageText::UpdateFoundCaption,
                                updateQuestion(command.lines.toStringList())))
            m_feedback.OpenWebAddress(installerUrl());
    }
    m_feedback.HideBusy();
    return command.result;
}
