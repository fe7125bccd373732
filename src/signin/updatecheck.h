#pragma once
// Asks the service whether a newer version exists and offers the installer.

#include <QString>
#include <QUrl>

class CommandChannel;
class QObject;
class Session;
class UserFeedback;

class UpdateCheck
{
public:
    // webUrl: the service's web site; the installer is "/OvikSetup.exe" on it.
    UpdateCheck(Session &session, CommandChannel &channel, UserFeedback &feedback,
                const QUrl &webUrl);

    // Sends "check_updates" with the current id, token and version. "E_NO" is told
    // unless silent; a newer version is offered even when silent; anything else
    // shows nothing. Returns the result code.
    QString CheckForUpdates(QObject *owner, bool silent);

    QUrl installerUrl() const;
    // The question shown for a newer version; the answer's lines are joined with
    // CR LF and trimmed.
    static QString updateQuestion(const QStringList &lines);

private:
    Session &m_session;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
    QUrl m_webUrl;
};
