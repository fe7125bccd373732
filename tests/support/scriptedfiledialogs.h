#pragma once
// FileDialogs answered by the test: every question gets chosenFile (empty: the user
// cancelled) and is remembered.

#include "core/filedialogs.h"
#include "core/waithook.h"

#include <QStringList>

class ScriptedFileDialogs : public FileDialogs
{
public:
    QString chooseFileToOpen(QObject *, const QString &caption, const QString &filter) override
    {
        WaitHook::waiting();
        questions << QStringLiteral("open:") + caption + QLatin1Char('|') + filter;
        return chosenFile;
    }
    QString chooseFileToSave(QObject *, const QString &caption, const QString &filter,
                             const QString &defaultSuffix) override
    {
        WaitHook::waiting();
        questions << QStringLiteral("save:") + caption + QLatin1Char('|') + filter +
                         QLatin1Char('|') + defaultSuffix;
        return chosenFile;
    }

    QString chosenFile;
    // "open:<caption>|<filter>", "save:<caption>|<filter>|<suffix>".
    QStringList questions;
};
