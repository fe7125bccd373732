#pragma once
// The file side of importing and exporting contact lists as the person at the screen
// meets it: the open and save dialogs for XML and CSV files, and the error box for
// a file that cannot be read or written. The ui layer implements it with the
// desktop's dialogs; tests give paths and record the errors.

#include "addressbook/contactlistfile.h"

#include <QString>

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
};
