#pragma once
// One client wired as start-up wires it, with the context the windows and pages take
// and the flows start-up hands them: the shared fixture of the window, page and
// dialog tests.

#include "addressbook/addressbookeditor.h"
#include "addressbook/contactlisttransfer.h"
#include "addressbook/recipientpresets.h"
#include "messaging/sendflow.h"
#include "signin/accountoptions.h"
#include "support/wiredclient.h"
#include "ui/mainwindowflows.h"
#include "ui/uicontext.h"

#include <memory>

struct UiClient : WiredClient {
    explicit UiClient(const SandboxFixture *sandbox, const QString &dataFolder = QString(),
                      const QUrl &offlineWebUrl = QUrl(QStringLiteral("https://127.0.0.1:1")),
                      int transferTimeoutMs = 10000)
        : WiredClient(sandbox, dataFolder, offlineWebUrl, transferTimeoutMs),
          send(session, *settings, *channel, feedback, *history),
          editor(session, *channel, feedback, *contactTree),
          presets(session, *settings, feedback, *contactTree),
          transfer(session, feedback, *contactTree, editor),
          accountOptions(session, *channel, feedback),
          context(std::make_unique<UiContext>(UiContext{
              .session = session,
              .settings = *settings,
              .feedback = feedback,
              .webUrl = webUrl,
          })),
          flows(std::make_unique<MainWindowFlows>(MainWindowFlows{
              .channel = *channel,
              .messageCenter =
                  {
                      .contactTree = *contactTree,
                      .history = *history,
                      .send = send,
                      .editor = editor,
                      .presets = presets,
                      .transfer = transfer,
                      .fileDialogs = fileDialogs,
                      .clock = clock,
                      .replySync = replySync.get(),
                  },
              .controlPanel =
                  {
                      .accountOptions = accountOptions,
                      .updateCheck = *updateCheck,
                  },
          }))
    {
    }

    // The flows of the pages, as start-up makes them; a test gives them its scripted
    // dialogs (editor.setDialogs, ...).
    SendFlow send;
    AddressBookEditor editor;
    RecipientPresets presets;
    ContactListTransfer transfer;
    AccountOptions accountOptions;
    std::unique_ptr<UiContext> context;
    std::unique_ptr<MainWindowFlows> flows;
};
