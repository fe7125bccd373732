#pragma once
// A client signed in to a fresh ovik-sandbox as the demo user, with every piece the
// messaging flows need, for their integration tests. The user feedback and the
// window side are recorders.

#include "protocol/resultcodes.h"
#include "support/recordingmessaginghost.h"
#include "support/sandboxfixture.h"
#include "support/wiredclient.h"

#include <QMap>
#include <QObject>

// Starts the sandbox before the client is wired to it.
struct StartedSandbox {
    StartedSandbox() : started(sandbox.start()) {}
    SandboxFixture sandbox;
    bool started;
};

class SignedInClient : public StartedSandbox, public WiredClient
{
public:
    SignedInClient() : WiredClient(&sandbox) {}

    // Signs in as the demo user; false with why() on failure. The request log, the
    // feedback and the host start empty afterwards.
    bool start()
    {
        if (!started) {
            m_why = sandbox.errorString();
            return false;
        }
        QObject::connect(history.get(), &MessageHistory::replyFiled, &window,
                         [this](qint32 id) { flagged << id; });
        const QString result = signInAsDemo(&window);
        if (result != ResultCode::OK) {
            m_why = QStringLiteral("sign-in answered ") + result;
            return false;
        }
        feedback.calls.clear();
        feedback.busyTexts.clear();
        feedback.notices.clear();
        feedback.noticeOwners.clear();
        flagged.clear();
        if (!sandbox.clearRequests()) {
            m_why = sandbox.errorString();
            return false;
        }
        return true;
    }

    QString why() const { return m_why; }

    // The commands the sandbox received since start(), in order.
    QStringList commandsSent()
    {
        QStringList names;
        for (const SandboxFixture::LoggedRequest &request : sandbox.requests())
            names << request.command;
        return names;
    }

    // A request body's values, decoded from Base64 and the code page.
    QMap<QString, QString> valuesOf(const QByteArray &body) const
    {
        QMap<QString, QString> values;
        for (const QByteArray &pair : body.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals < 0)
                continue;
            values.insert(QString::fromLatin1(pair.first(equals)),
                          session.codePage.decodeBase64(pair.sliced(equals + 1)));
        }
        return values;
    }

    // The sandbox session of this client, for commands sent on its behalf.
    SandboxFixture::Session sandboxSession() const
    {
        return {QByteArrayLiteral("E_OK"), session.UserId.toLatin1(),
                session.SessionSequence.toLatin1()};
    }

    // Makes a contact on the service, as another machine would; its id, or -1.
    qint64 addContactOnService(const QString &name)
    {
        const QByteArray answer = sandbox.send(sandboxSession(), QStringLiteral("add_contact"),
                                               {{"group_id", "0"},
                                                {"name", session.codePage.encode(name)},
                                                {"tel", "5550100"},
                                                {"country", "183"},
                                                {"block", "0"}});
        const QList<QByteArray> lines = SandboxFixture::answerLines(answer);
        if (lines.value(0) != "E_OK" || lines.size() < 2)
            return -1;
        bool ok = false;
        const qint64 id = lines.at(1).toLongLong(&ok);
        return ok ? id : -1;
    }

    RecordingMessagingHost host;
    QObject window;        // owner of the busy window and the notices
    QList<qint32> flagged; // contacts flagged for a new reply, in order

private:
    QString m_why;
};
