#pragma once
// What the recipient presets ask the person at the screen: which preset to load
// (deleting some on the way) and the name to save the current ticks under. The ui
// layer implements it with the two preset dialogs; tests script the answers.

#include <QString>
#include <QStringList>

#include <optional>

class PresetDialogs
{
public:
    struct Choice {
        // The entry chosen to be applied.
        QString entry;
        // Every entry left in the dialog, in its order: the user's list from now on.
        QStringList kept;
    };

    virtual ~PresetDialogs() = default;

    // Shows the presets dialog with these entries. Deletions made in it count only
    // when it ends with OK; nothing when it was cancelled.
    virtual std::optional<Choice> ChoosePreset(const QStringList &entries) = 0;
    // Shows the save dialog; the name exactly as typed on OK, empty when cancelled.
    virtual QString AskPresetName() = 0;
};
