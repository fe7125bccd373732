#pragma once
// The program's dialogs as the rest of the program asks for them: the contact and
// group dialogs of the address book editing, the password dialog with the password
// change it leads to, and the connection dialog. The contact dialog is made once,
// on first use, as a child of the main window, and reused.

#include "signin/passwordchangeflow.h"

#include "addressbook/addressbookdialogs.h"

#include <QPointer>

#include <functional>

class OvikSettings;
class QWidget;
class Session;
class TFormAddContact;
class UserFeedback;

class ProgramDialogs : public AddressBookDialogs
{
public:
    // The main window, or null while there is none; asked at every use, since the
    // main window is made only after the first sign-in.
    using MainWindow = std::function<QWidget *()>;

    ProgramDialogs(Session &session, OvikSettings &settings, UserFeedback &feedback,
                   MainWindow mainWindow);
    ~ProgramDialogs() override;
    ProgramDialogs(const ProgramDialogs &) = delete;
    ProgramDialogs &operator=(const ProgramDialogs &) = delete;

    bool ExecuteContactDialog(ContactData &record, bool isNew) override;
    QString ExecuteGroupDialog(bool isNew, const QString &initialName) override;
    // The password dialog over the main window; true on OK with both passwords as typed.
    bool ExecuteChangePasswordDialog(QString &current, QString &newPassword);
    // The whole password change over the main window, which comes to the front after it.
    PasswordChangeFlow::Outcome ChangePassword(PasswordChangeFlow &flow);
    // The connection dialog over the window that opens it.
    void OpenConnectionDialog(QWidget *opener);

    // The contact dialog once it has been made, else null.
    TFormAddContact *contactDialog() const;

private:
    QWidget *mainWindow() const;

    Session &m_session;
    OvikSettings &m_settings;
    UserFeedback &m_feedback;
    MainWindow m_mainWindow;
    QPointer<TFormAddContact> m_contactDialog;
};
