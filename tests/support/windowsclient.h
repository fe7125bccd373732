#pragma once
// One client wired as start-up wires it, for the window tests: session, settings in
// a fresh folder, a recording feedback port, the channel to a test's sandbox (or to
// nowhere), the flows, and the context the windows take.

#include "support/uiclient.h"

#include <memory>

struct WindowsClient : UiClient {
    // With no sandbox the channel points at a closed port of this machine. The settings
    // live in dataFolder, or in a fresh folder when it is empty.
    explicit WindowsClient(const SandboxFixture *sandbox, const QString &dataFolder = QString())
        : UiClient(sandbox, dataFolder)
    {
        settings->generalSettings.showWelcome = false;
    }
};
