#pragma once
// The file dialogs of importing and exporting as a test plays them: the paths to
// hand out, the preview's answer, and every error box remembered as "caption|text"
// and every closing notice of an import.

#include "addressbook/contactfiledialogs.h"
#include "addressbook/contactimportpreview.h"
#include "core/waithook.h"

#include <QStringList>

#include <functional>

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
    bool PreviewImport(QObject *, ContactImportPreview &preview,
                       const QString &targetGroup) override
    {
        WaitHook::waiting();
        ++previews;
        previewGroups << targetGroup;
        // Tests written before the preview expect every contact of the file to go.
        if (importEverything) {
            preview.setImportDuplicates(true);
            preview.setImportInvalid(true);
        }
        if (onPreview)
            return onPreview(preview);
        return importPressed;
    }
    void ShowImportResult(QObject *, const QString &text) override
    {
        WaitHook::waiting();
        results << text;
    }

    // Empty: the dialog was cancelled.
    QString exportPath;
    QString importPath;
    QStringList errors;
    // The preview: shown this often, with these target groups; ticks duplicates and
    // impossible numbers in unless told not to; then Import, or what onPreview says
    // after it changed the choices.
    int previews = 0;
    QStringList previewGroups;
    bool importEverything = true;
    bool importPressed = true;
    std::function<bool(ContactImportPreview &)> onPreview;
    QStringList results;
};
