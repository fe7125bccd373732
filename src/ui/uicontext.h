#pragma once
// What every window and page of the program works with: the session, the settings,
// the user-feedback port, the service's web site and the hints. Made once by
// start-up and handed to each window; nothing here is owned. The flows a page starts
// come to it on their own (MessageCenterFlows, ControlPanelFlows, MainWindowFlows).

#include <QUrl>

class HintManager;
class OvikSettings;
class Session;
class UserFeedback;

struct UiContext {
    Session &session;
    OvikSettings &settings;
    UserFeedback &feedback;
    // The service's web site: registration, account and product pages.
    QUrl webUrl;
    // The application's hints; the main window chooses the hint window per control.
    // Null where a test does without them.
    HintManager *hints = nullptr;
};
