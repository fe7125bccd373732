#pragma once
// One client wired as start-up wires it, with the context the windows and pages take:
// the shared fixture of the window, page and dialog tests.

#include "support/wiredclient.h"
#include "ui/uicontext.h"

#include <memory>

struct UiClient : WiredClient {
    explicit UiClient(const SandboxFixture *sandbox, const QString &dataFolder = QString(),
                      const QUrl &offlineWebUrl = QUrl(QStringLiteral("https://127.0.0.1:1")),
                      int transferTimeoutMs = 10000)
        : WiredClient(sandbox, dataFolder, offlineWebUrl, transferTimeoutMs),
          context(std::make_unique<UiContext>(UiContext{session,
                                                        *settings,
                                                        *channel,
                                                        feedback,
                                                        *signIn,
                                                        *history,
                                                        *updateCheck,
                                                        *contactTree,
                                                        fileDialogs,
                                                        clock,
                                                        webUrl,
                                                        replySync.get(),
                                                        nullptr,
                                                        {}}))
    {
    }

    std::unique_ptr<UiContext> context;
};
