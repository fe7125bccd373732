#pragma once
// What the control panel starts besides what UiContext holds: the account options
// it edits, the update check, the desktop's autostart entry and shortcuts, the
// password change and the connection dialog. Made by start-up (and by the tests'
// wiring); nothing here is owned.

#include <functional>

class AccountOptions;
class DesktopIntegration;
class QWidget;
class UpdateCheck;

struct ControlPanelFlows {
    AccountOptions &accountOptions;
    UpdateCheck &updateCheck;
    // The autostart entry and the shortcuts; null where a test does without them.
    DesktopIntegration *desktop = nullptr;
    // The password change over the main window; empty while there is none.
    std::function<void()> changePassword = {};
    // Opens the connection (proxy) dialog over owner; empty while there is none.
    std::function<void(QWidget *owner)> openConnectionDialog = {};
};
