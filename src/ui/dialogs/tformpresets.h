#pragma once
// The presets dialog: the user's presets by name, in sorted order, to load one or
// to delete some. Deletions count only when the dialog ends with OK. Made for one use.

#include "addressbook/presetdialogs.h"
#include "ui/dialogs/ovikdialog.h"

#include <optional>

class JButton;
class QListWidget;
class UserFeedback;

class TFormPresets : public OvikDialog
{
    Q_OBJECT

public:
    // feedback: asks before a preset is deleted.
    TFormPresets(UserFeedback &feedback, QWidget *parent = nullptr);

    // Fills the list with the entries, sorted by their text ignoring case.
    void setEntries(const QStringList &entries);
    // Every entry left in the list, in its order.
    QStringList entries() const;
    // The entry of the selected item, or empty text.
    QString selectedEntry() const;

    // Shows a new dialog over owner; on OK the chosen entry and the entries kept.
    static std::optional<PresetDialogs::Choice> ChoosePreset(UserFeedback &feedback, QWidget *owner,
                                                             const QStringList &entries);

private:
    void PresetsClick();
    void PresetsDblClick(const QPoint &position);
    void JButton3Click();

    UserFeedback &m_feedback;
    QListWidget *m_presets = nullptr;
    JButton *m_ok = nullptr;
    JButton *m_delete = nullptr;
};
