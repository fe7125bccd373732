#pragma once
// The preset dialogs as a test plays them: every call takes the next queued answer
// and remembers what the dialog was shown. With no answer left the dialog is
// cancelled.

#include "addressbook/presetdialogs.h"
#include "core/waithook.h"

#include <QList>
#include <QStringList>

class ScriptedPresetDialogs : public PresetDialogs
{
public:
    std::optional<Choice> ChoosePreset(const QStringList &entries) override
    {
        WaitHook::waiting();
        entriesShown.append(entries);
        if (choices.isEmpty())
            return std::nullopt;
        return choices.takeFirst();
    }
    QString AskPresetName() override
    {
        WaitHook::waiting();
        ++namesAsked;
        return names.isEmpty() ? QString() : names.takeFirst();
    }

    // nullopt: cancelled.
    QList<std::optional<Choice>> choices;
    // The text typed into the save dialog; empty: cancelled.
    QStringList names;

    QList<QStringList> entriesShown;
    int namesAsked = 0;
};
