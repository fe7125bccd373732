#pragma once
// One client wired as start-up wires it, for the window tests: session, settings in
// a fresh folder, a recording feedback port, the channel to a test's sandbox (or to
// nowhere), the flows, and the context the windows take.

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
#include "ui/uicontext.h"

#include <QTemporaryDir>

#include <memory>

struct WindowsClient {
    // With no sandbox the channel points at a closed port of this machine.
    explicit WindowsClient(const SandboxFixture *sandbox)
    {
        session.codePage = CodePage(1252);
        session.AppVersion = QStringLiteral("1.0.0.0");
        session.DataFolder = data.path();
        settings = std::make_unique<OvikSettings>(data.path(), session.codePage, &passwords, false);
        settings->generalSettings.checkUpdates = false;
        settings->generalSettings.showWelcome = false;
        session.Settings = settings.get();
        CommandChannel::Config config;
        config.baseUrl = sandbox ? sandbox->baseUrl()
                                 : QUrl(QStringLiteral("https://127.0.0.1:1/ovik/"));
        if (sandbox)
            config.extraCa = sandbox->caCertificates();
        config.transferTimeoutMs = 10000;
        config.userAgent = QStringLiteral("OvikClient/1.0.0.0");
        webUrl = sandbox ? sandbox->webUrl() : QUrl(QStringLiteral("https://127.0.0.1:1"));
        channel = std::make_unique<CommandChannel>(session, config);
        history = std::make_unique<MessageHistory>(session);
        updateCheck = std::make_unique<UpdateCheck>(session, *channel, feedback, webUrl);
        flow = std::make_unique<SignInFlow>(session, *channel, feedback, *history, *updateCheck);
        replySync = std::make_unique<ReplySync>(session, *channel, feedback, *history);
        context = std::make_unique<UiContext>(UiContext{session, *settings, *channel, feedback,
                                                        *flow, *history, *updateCheck, webUrl,
                                                        replySync.get(), nullptr, {}});
    }

    QTemporaryDir data;
    Session session;
    MemoryPasswordStore passwords;
    std::unique_ptr<OvikSettings> settings;
    RecordingUserFeedback feedback;
    QUrl webUrl;
    std::unique_ptr<CommandChannel> channel;
    std::unique_ptr<MessageHistory> history;
    std::unique_ptr<UpdateCheck> updateCheck;
    std::unique_ptr<SignInFlow> flow;
    std::unique_ptr<ReplySync> replySync;
    std::unique_ptr<UiContext> context;
};
