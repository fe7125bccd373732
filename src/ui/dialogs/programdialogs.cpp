/*
 * Opens modal dialogs on behalf of other code and hands back what the user entered. The main
 * window is looked up through m_mainWindow at each use, since it may be absent or replaced, while
 * dialogs asked for by an owner widget go over that owner's window. The contact dialog is kept for
 * reuse; the file dialog and the error box are made for one call. Because exec() runs a nested
 * event loop in which a parent can be destroyed together with its children, these three are held
 * in a QPointer.
 */
#include "programdialogs.h"

#include "core/userfeedback.h"
#include "core/waithook.h"
#include "settings/oviksettings.h"
#include "ui/dialogs/tformaddcontact.h"
#include "ui/dialogs/tformchangepassword.h"
#include "ui/dialogs/tformgroup.h"
#include "ui/dialogs/tformimportcontacts.h"
#include "ui/dialogs/tforminternetoptions.h"
#include "ui/dialogs/tformpresets.h"
#include "ui/dialogs/tformsavepresets.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

ProgramDialogs::ProgramDialogs(Session &session, OvikSettings &settings, UserFeedback &feedback,
                               MainWindow mainWindow)
    : m_session(session), m_settings(settings), m_feedback(feedback),
      m_mainWindow(std::move(mainWindow))
{
}

ProgramDialogs::~ProgramDialogs()
{
    // Made while there was no main window to own it: then it is ours.
    if (m_contactDialog && !m_contactDialog->parent())
        delete m_contactDialog;
}

TFormAddContact *ProgramDialogs::contactDialog() const
{
    return m_contactDialog;
}

// Calling an empty std::function throws, so a missing callback counts as having no main window.
QWidget *ProgramDialogs::mainWindow() const
{
    return m_mainWindow ? m_mainWindow() : nullptr;
}

// A main window that was destroyed took the dialog with it, and the QPointer then reads null, so
// the next call makes a new one under the current window. A dialog first made without a main
// window stays without a parent until the destructor deletes it.
bool ProgramDialogs::ExecuteContactDialog(ContactData &record, bool isNew)
{
    WaitHook::waiting();
    if (!m_contactDialog)
        m_contactDialog = new TFormAddContact(m_session, mainWindow());
    return m_contactDialog->ExecuteContactDialog(record, isNew);
}

QString ProgramDialogs::ExecuteGroupDialog(bool isNew, const QString &initialName)
{
    WaitHook::waiting();
    return TFormGroup::ExecuteGroupDialog(mainWindow(), isNew, initialName);
}

bool ProgramDialogs::ExecuteChangePasswordDialog(QString &current, QString &newPassword)
{
    WaitHook::waiting();
    return TFormChangePassword::ExecuteChangePasswordDialog(m_feedback, mainWindow(), current,
                                                            newPassword);
}

// The flow runs the change and asks for the passwords through the callback. The callback captures
// this, so it may be used only while this object lives.
PasswordChangeFlow::Outcome ProgramDialogs::ChangePassword(PasswordChangeFlow &flow)
{
    const PasswordChangeFlow::Outcome outcome =
        flow.ChangePassword(mainWindow(), [this](QString &current, QString &newPassword) {
            return ExecuteChangePasswordDialog(current, newPassword);
        });
    // Asked again: a new sign-in may have closed the main window meanwhile.
    if (QWidget *window = mainWindow(); window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
    return outcome;
}

// The passwords are loaded before the dialog opens because it works on m_settings.proxySettings
// itself.
void ProgramDialogs::OpenConnectionDialog(QWidget *opener)
{
    // The proxy password may still be in the store: start-up leaves it there when
    // nothing says it is needed.
    m_settings.loadDeferredPasswords();
    TFormInternetOptions::Execute(m_settings.proxySettings, opener);
}

std::optional<PresetDialogs::Choice> ProgramDialogs::ChoosePreset(const QStringList &entries)
{
    WaitHook::waiting();
    return TFormPresets::ChoosePreset(m_feedback, mainWindow(), entries);
}

QString ProgramDialogs::AskPresetName()
{
    WaitHook::waiting();
    return TFormSavePresets::AskPresetName(mainWindow());
}

// An empty result means that the user cancelled or that the dialog was destroyed while open. The
// class has no Q_OBJECT and so no tr() of its own, hence the translation context written out by
// name.
QString ProgramDialogs::chooseContactFile(ContactListFile::Format format, bool save)
{
    WaitHook::waiting();
    QPointer<QFileDialog> dialog = new QFileDialog(
        mainWindow(), save ? QCoreApplication::translate("ProgramDialogs", "Export contact list")
                           : QCoreApplication::translate("ProgramDialogs", "Import contact list"));
    switch (format) {
    case ContactListFile::Format::Xml:
        dialog->setNameFilter(QCoreApplication::translate("ProgramDialogs", "XML Files (*.xml)"));
        // The suffix is added to a name typed without one: "friends" becomes "friends.xml".
        dialog->setDefaultSuffix(QStringLiteral("xml"));
        break;
    case ContactListFile::Format::Csv:
        dialog->setNameFilter(QCoreApplication::translate("ProgramDialogs", "CSV Files (*.csv)"));
        dialog->setDefaultSuffix(QStringLiteral("csv"));
        break;
    case ContactListFile::Format::VCard:
        dialog->setNameFilter(QCoreApplication::translate("ProgramDialogs", "vCard Files (*.vcf)"));
        dialog->setDefaultSuffix(QStringLiteral("vcf"));
        break;
    }
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An export may name a file that does not exist yet; an import accepts only one that does.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    // The path is copied out before the dialog is deleted. Without that deletion each call would
    // leave another child on the main window.
    const QString path = accepted && !dialog->selectedFiles().isEmpty()
                             ? dialog->selectedFiles().constFirst()
                             : QString();
    delete dialog;
    return path;
}

QString ProgramDialogs::ChooseExportFile(ContactListFile::Format format)
{
    return chooseContactFile(format, true);
}

QString ProgramDialogs::ChooseImportFile(ContactListFile::Format format)
{
    return chooseContactFile(format, false);
}

// An owner inside a larger window puts the box over that whole window. A null owner, or one that
// is not a widget, makes the cast give null, and the main window is used.
void ProgramDialogs::ShowFileError(QObject *owner, const QString &caption, const QString &text)
{
    WaitHook::waiting();
    auto *widget = qobject_cast<QWidget *>(owner);
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                        widget ? widget->window() : mainWindow());
    box->exec();
    // If the parent took the box with it during exec(), the pointer is null and the deletion does
    // nothing.
    delete box;
}

bool ProgramDialogs::PreviewImport(QObject *owner, ContactImportPreview &preview,
                                   const QString &targetGroup)
{
    WaitHook::waiting();
    auto *widget = qobject_cast<QWidget *>(owner);
    return TFormImportContacts::ExecutePreview(widget ? widget->window() : mainWindow(), preview,
                                               targetGroup);
}

void ProgramDialogs::ShowImportResult(QObject *owner, const QString &text)
{
    WaitHook::waiting();
    m_feedback.ShowNotice(owner, text);
}
