#pragma once
// The file dialogs of importing and exporting as a test plays them: the paths to
// hand out, and every error box remembered as "caption|text".

#include "addressbook/contactfiledialogs.h"
#include "core/waithook.h"

#include <QStringList>

class ScriptedContactFileDialogs : public ContactFileDialogs
{
public:
    QString ChooseExportFile(ContactListFile::Format) override
    {
        WaitHook::waiting();
        return exportPath;
    }
    QString ChooseImportFile(ContactListFile::Format) override
    {
        WaitHook::waiting();
        return importPath;
    }
    void ShowFileError(QObject *, const QString &caption, const QString &text) override
    {
        WaitHook::waiting();
        errors << caption + QLatin1Char('|') + text;
    }

    // Empty: the dialog was cancelled.
    QString exportPath;
    QString importPath;
    QStringList errors;
};
