#pragma once
// Saved selections of recipients: builds a preset from the ticked contacts of the
// tree, ticks a preset's contacts again, lets the user load, delete and save
// presets through the preset dialogs, and keeps the "<last preset>" that the
// closing main window writes and the next sign-in puts back.

#include <QObject>
#include <QString>

#include <functional>

class ContactTreeModel;
class OvikSettings;
class PresetDialogs;
class Session;
class UserFeedback;
struct ContactData;
struct UserSettings;

class RecipientPresets
{
public:
    RecipientPresets(Session &session, OvikSettings &settings, UserFeedback &feedback,
                     ContactTreeModel &model);

    // Without dialogs, Load and Save do nothing.
    void setDialogs(PresetDialogs *dialogs) { m_dialogs = dialogs; }
    // Shows a contact's conversation: for the first contact a preset ticks.
    void setShowConversation(std::function<void(ContactData &)> show)
    {
        m_showConversation = std::move(show);
    }

    // The entry for the contacts ticked now, in display order; empty for no name.
    QString BuildPresetEntry(const QString &name) const;
    // Unticks the tree, then toggles each listed contact that has a node (an id
    // listed twice ends unticked). Ids of contacts gone, or hidden by the search,
    // are skipped.
    void ApplyPresetEntry(const QString &entry);

    // The Load action: the notice for an empty list, else the presets dialog.
    void LoadExecute(QObject *owner);
    // The Save action: a new entry under the typed name, also beside one of the
    // same name.
    void SaveExecute();

    // Replaces the first "<last preset>" by one for the ticks now. The main window
    // calls it on closing, only while the search box is empty.
    void SaveLastPreset();
    // After a sign-in: puts the "<last preset>" back when the user keeps it.
    void ApplyLastPreset();

private:
    UserSettings *user() const;

    Session &m_session;
    OvikSettings &m_settings;
    UserFeedback &m_feedback;
    ContactTreeModel &m_model;
    PresetDialogs *m_dialogs = nullptr;
    std::function<void(ContactData &)> m_showConversation;
};
