#pragma once
// One client wired as start-up wires it, for tests: the session, settings in a
// folder of the test's, a recording feedback port, the channel to a test's sandbox
// (or to a closed port of this machine), and the flows.

#include "addressbook/contacttreemodel.h"
#include "core/session.h"
#include "messaging/messagehistory.h"
#include "messaging/replysync.h"
#include "protocol/commandchannel.h"
#include "settings/oviksettings.h"
#include "signin/signinflow.h"
#include "signin/updatecheck.h"
#include "support/memorypasswordstore.h"
#include "support/recordinguserfeedback.h"
#include "support/sandboxfixture.h"
#include "support/scriptedfiledialogs.h"
#include "support/testclock.h"
#include "support/worldmover.h"

#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

struct WiredClient {
    // Without a sandbox the service is a closed port and the web site offlineWebUrl.
    // The settings and histories live in dataFolder, or in a fresh folder when it
    // is empty. Update checks are off and the code page is 1252. A command waits at
    // most transferTimeoutMs for a silent service; adjust, when set, changes the rest
    // of the channel's configuration (deadlines, answer cap) before the channel is made.
    explicit WiredClient(const SandboxFixture *sandbox, const QString &dataFolder = QString(),
                         const QUrl &offlineWebUrl = QUrl(QStringLiteral("https://127.0.0.1:1")),
                         int transferTimeoutMs = 10000,
                         const std::function<void(CommandChannel::Config &)> &adjust = {});

    // Signs in as the sandbox's demo user; the result code.
    QString signInAsDemo(QObject *owner, bool savePassword = false);

    QTemporaryDir data;
    Session session;
    MemoryPasswordStore passwords;
    std::unique_ptr<OvikSettings> settings;
    RecordingUserFeedback feedback;
    ScriptedFileDialogs fileDialogs;
    TestClock clock;
    QUrl webUrl;
    std::unique_ptr<CommandChannel> channel;
    std::unique_ptr<MessageHistory> history;
    std::unique_ptr<UpdateCheck> updateCheck;
    // The tree the flows and the pages share, as start-up makes it once.
    std::unique_ptr<ContactTreeModel> contactTree;
    std::unique_ptr<SignInFlow> signIn;
    std::unique_ptr<ReplySync> replySync;
    // With OVIK_MOVE_WORLD set: the address book read again inside every wait.
    std::unique_ptr<WorldMover> worldMover;
};
