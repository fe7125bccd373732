#pragma once
// One client wired as start-up wires it, for the window tests: session, settings in
// a fresh folder, a recording feedback port, the channel to a test's sandbox (or to
// nowhere), the flows, and the context the windows take.

#include "support/wiredclient.h"
#include "ui/uicontext.h"

#include <memory>

struct WindowsClient : WiredClient {
    // With no sandbox the channel points at a closed port of this machine.
    explicit WindowsClient(const SandboxFixture *sandbox) : WiredClient(sandbox)
    {
        settings->generalSettings.showWelcome = false;
        context = std::make_unique<UiContext>(UiContext{session, *settings, *channel, feedback,
                                                        *signIn, *history, *updateCheck,
                                                        *contactTree, fileDialogs, clock, webUrl,
                                                        replySync.get(), nullptr, {}});
    }

    std::unique_ptr<UiContext> context;
};
