#pragma once
// One client wired as start-up wires it, for the control panel tests: the context
// the page takes, with the desktop integration writing into a temporary home and
// the password change and connection dialog recorded instead of shown.

#include "desktop/freedesktopintegration.h"
#include "support/uiclient.h"

#include <QTemporaryDir>

#include <memory>

struct ControlPanelClient : UiClient {
    explicit ControlPanelClient(const SandboxFixture *sandbox)
        : UiClient(sandbox),
          desktop(FreedesktopIntegration::Folders{home.path() + QStringLiteral("/autostart"),
                                                  home.path() + QStringLiteral("/Desktop"),
                                                  home.path() + QStringLiteral("/applications")},
                  QStringLiteral("/usr/bin/ovikclient"))
    {
        settings->generalSettings.showWelcome = false;
        flows->controlPanel.desktop = &desktop;
        flows->controlPanel.openConnectionDialog = [this](QWidget *owner) {
            connectionOwners << owner;
        };
        flows->controlPanel.changePassword = [this] { ++passwordChanges; };
    }

    QTemporaryDir home;
    FreedesktopIntegration desktop;
    QList<QWidget *> connectionOwners;
    int passwordChanges = 0;
};
