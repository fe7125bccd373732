#pragma once
// Asks the user for a file to read or to write. The ui layer shows the desktop's
// file dialogs; tests script the answers.

#include <QString>

class QObject;

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // An existing file to read, chosen under this caption among the files the filter
    // ("Text files (*.txt);;All files (*)") offers, over owner's window; empty when
    // the user cancelled.
    virtual QString chooseFileToOpen(QObject *owner, const QString &caption,
                                     const QString &filter) = 0;
    // A file to write; a name typed without a suffix gets defaultSuffix. Empty when
    // the user cancelled.
    virtual QString chooseFileToSave(QObject *owner, const QString &caption, const QString &filter,
                                     const QString &defaultSuffix) = 0;
};
