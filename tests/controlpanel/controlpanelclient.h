/*
 * Prepares a client whose UiContext can be handed to a page under test, then swaps the hooks that
 * would reach the desktop or open dialogs for ones a test can check. The order is base client,
 * then settings, then the context, then its hooks. Tests read connectionOwners and passwordChanges
 * after driving the page.
 */
#pragma once
// One client wired as start-up wires it, for the control panel tests: the context
// the page takes, with the desktop integration writing into a temporary home and
// the password change and connection dialog recorded instead of shown.

#include "desktop/freedesktopintegration.h"
#include "support/wiredclient.h"
#include "ui/uicontext.h"

#include <QTemporaryDir>

#include <memory>

struct ControlPanelClient : WiredClient {
    explicit ControlPanelClient(const SandboxFixture *sandbox)
        : WiredClient(sandbox),
          desktop(FreedesktopIntegration::Folders{home.path() + QStringLiteral("/autostart"),
                                                  home.path() + QStringLiteral("/Desktop"),
                                                  home.path() + QStringLiteral("/applications")},
                  QStringLiteral("/usr/bin/ovikclient"))
    {
        settings->generalSettings.showWelcome = false;
        context = std::make_unique<UiContext>(UiContext{session,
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
                                                        {}});
        context->desktop = &desktop;
        // Both hooks capture this, so the object must stay where it was built for as long as the
        // context may call them.
        context->openConnectionDialog = [this](QWidget *owner) { connectionOwners << owner; };
        context->changePassword = [this] { ++passwordChanges; };
    }

    // Declared before desktop because members are initialised in declaration order and desktop's
    // folders are built from home.path().
    QTemporaryDir home;
    FreedesktopIntegration desktop;
    std::unique_ptr<UiContext> context;
    // One entry per request, in order, holding the owner widget passed in.
    QList<QWidget *> connectionOwners;
    int passwordChanges = 0;
};
