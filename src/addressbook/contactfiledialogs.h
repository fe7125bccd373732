#pragma once
// The file side of importing and exporting contact lists as the person at the screen
// meets it: the open and save dialogs for XML, CSV and vCard files, the preview of
// an import, its closing notice, and the error box for a file that cannot be read or
// written. The ui layer implements it with the desktop's dialogs; tests give paths,
// play the preview and record the rest.

#include "addressbook/contactlistfile.h"

#include <QString>

class ContactImportPreview;
class QObject;

class ContactFileDialogs
{
public:
    virtual ~ContactFileDialogs() = default;

    // The file to write the list to; empty when the user cancelled.
    virtual QString ChooseExportFile(ContactListFile::Format format) = 0;
    // The existing file to read a list from; empty when the user cancelled.
    virtual QString ChooseImportFile(ContactListFile::Format format) = 0;
    // A message box with an error icon and an OK button, over owner's window.
    virtual void ShowFileError(QObject *owner, const QString &caption, const QString &text) = 0;
    // The "Import contacts" dialog over owner's window: what the file gives and
    // where it goes (targetGroup names the group). The person may change the
    // preview's choices; true when Import was pressed.
    virtual bool PreviewImport(QObject *owner, ContactImportPreview &preview,
                               const QString &targetGroup) = 0;
    // The notice that says what an import did.
    virtual void ShowImportResult(QObject *owner, const QString &text) = 0;
};
