#pragma once
// What every window and page of the program works with: the session, the settings,
// the command channel, the user-feedback port, the flows and the contact tree. Made once by
// start-up and handed to each window; nothing here is owned.

#include <QUrl>

#include <functional>

class AddressBookDialogs;
class Clock;
class CommandChannel;
class ContactFileDialogs;
class ContactTreeModel;
class DesktopIntegration;
class FileDialogs;
class HintManager;
class MessageHistory;
class OvikSettings;
class PresetDialogs;
class QWidget;
class ReplySync;
class Session;
class SignInFlow;
class UpdateCheck;
class UserFeedback;

struct UiContext {
    Session &session;
    OvikSettings &settings;
    CommandChannel &channel;
    UserFeedback &feedback;
    SignInFlow &signIn;
    MessageHistory &history;
    UpdateCheck &updateCheck;
    // The contact tree, made once: the flows change it, the message center shows it.
    ContactTreeModel &contactTree;
    // The file questions (message files, contact lists) and the time of day.
    FileDialogs &fileDialogs;
    Clock &clock;
    // The service's web site: registration, account and product pages.
    QUrl webUrl;
    // The periodic reply synchronisation; null where a test does without it.
    ReplySync *replySync = nullptr;
    // The application's hints; the main window chooses the hint window per control.
    HintManager *hints = nullptr;
    // Opens the connection (proxy) dialog over owner; empty while there is none.
    std::function<void(QWidget *owner)> openConnectionDialog;
    // The contact and group dialogs of the address book editing; null where a test
    // does without them.
    AddressBookDialogs *addressBookDialogs = nullptr;
    // The autostart entry and the shortcuts; null where a test does without them.
    DesktopIntegration *desktop = nullptr;
    // The password change over the main window; empty while there is none.
    std::function<void()> changePassword = nullptr;
    // The preset dialogs and the contact list file dialogs; null where a test does
    // without them.
    PresetDialogs *presetDialogs = nullptr;
    ContactFileDialogs *contactFileDialogs = nullptr;
};
