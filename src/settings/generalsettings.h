#pragma once
// The options that every user of this machine shares: window size, tray and
// notification behaviour, the last user who signed in.

#include <QString>

struct GeneralSettings {
    // The service's base address; given by the build, never read from or written to
    // the settings file.
    QString baseUrl;
    // The user who signed in last, offered first by the sign-in window.
    QString user;
    bool autorun = false;
    bool minimizeToTray = true;
    bool showWelcome = true;
    bool popupLostConnection = false;
    bool popupMessageSent = false;
    bool popupMessageNotSent = false;
    bool checkUpdates = true;
    bool sound = true;
    // Client size of the main window in pixels.
    int width = 600;
    int height = 450;

    bool operator==(const GeneralSettings &) const = default;
};
