#pragma once
// The program's dialogs as the rest of the program asks for them: the contact and
// group dialogs of the address book editing, the preset dialogs, the file dialogs
// of contact list import and export, the password dialog with the password
// change it leads to, and the connection dialog. The contact dialog is made once,
// on first use, as a child of the main window, and reused.

#include "addressbook/addressbookdialogs.h"
#include "addressbook/contactfiledialogs.h"
#include "addressbook/presetdialogs.h"
#include "signin/passwordchangeflow.h"

#include <QPointer>

#include <functional>

class OvikSettings;
class QWidget;
class Session;
class TFormAddContact;
class UserFeedback;

class ProgramDialogs : public AddressBookDialogs, public PresetDialogs, public ContactFileDialogs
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
    std::optional<Choice> ChoosePreset(const QStringList &entries) override;
    QString AskPresetName() override;
    QString ChooseExportFile(ContactListFile::Format format) override;
    QString ChooseImportFile(ContactListFile::Format format) override;
    void ShowFileError(QObject *owner, const QString &caption, const QString &text) override;
    bool PreviewImport(QObject *owner, ContactImportPreview &preview,
                       const QString &targetGroup) override;
    void ShowImportResult(QObject *owner, const QString &text) override;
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
    QString chooseContactFile(ContactListFile::Format format, bool save);

    Session &m_session;
    OvikSettings &m_settings;
    UserFeedback &m_feedback;
    MainWindow m_mainWindow;
    QPointer<TFormAddContact> m_contactDialog;
};
