/*
 * Moves recipient selections between the ticks in the contact tree and the preset list in the
 * current user's settings. Saving goes from the ticked contacts through their ids to a text entry;
 * loading looks the ids up in the session's contacts, then finds their nodes in the model and
 * toggles them. The user's settings are fetched anew in each action, and without a user nothing is
 * loaded or saved.
 */
#include "addressbook/recipientpresets.h"

#include "addressbook/contacttreemodel.h"
#include "addressbook/presetdialogs.h"
#include "addressbook/presetentry.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "settings/oviksettings.h"

#include <QCoreApplication>

namespace {

// The service's own wording.
QString emptyListNotice()
{
    return QCoreApplication::translate("RecipientPresets", "Presets list is emptry.");
}

} // namespace

RecipientPresets::RecipientPresets(Session &session, OvikSettings &settings, UserFeedback &feedback,
                                   ContactTreeModel &model)
    : m_session(session), m_settings(settings), m_feedback(feedback), m_model(model)
{
}

UserSettings *RecipientPresets::user() const
{
    return m_settings.currentUser();
}

QString RecipientPresets::BuildPresetEntry(const QString &name) const
{
    QList<qint32> ids;
    for (const ContactData *contact : m_model.tickedContacts())
        ids.append(contact->id);
    return PresetEntry::Compose(name, ids);
}

void RecipientPresets::ApplyPresetEntry(const QString &entry)
{
    // Toggling only flips a tick, so the tree has to be cleared first; otherwise a contact ticked
    // before would end unticked.
    m_model.SetCheckState(m_model.rootIndex(), false);
    bool shown = false;
    for (const QString &idText : PresetEntry::IdTexts(entry)) {
        ContactData *contact = idText.isEmpty() ? nullptr : m_session.ContactList.find(idText);
        if (!contact)
            continue;
        const QModelIndex node = m_model.FindContactNode(contact);
        if (!node.isValid())
            continue;
        m_model.toggleCheck(node);
        // The flag is read after the toggle, so the conversation opens for the first contact that
        // is really ticked, and once per preset.
        if (!shown && (contact->nodeFlags & ContactData::CheckedFlag)) {
            shown = true;
            if (m_showConversation)
                m_showConversation(*contact);
        }
    }
}

void RecipientPresets::LoadExecute(QObject *owner)
{
    // Held until the method returns, so also while the dialog is open.
    const FlowGate::Scope flow(m_session.Flows);
    UserSettings *settings = user();
    if (!settings || !m_dialogs)
        return;
    if (settings->presets.isEmpty()) {
        m_feedback.ShowNotice(owner, emptyListNotice());
        return;
    }
    const std::optional<PresetDialogs::Choice> choice = m_dialogs->ChoosePreset(settings->presets);
    // The user may have signed in as someone else while the dialog was open.
    settings = user();
    if (!choice || !settings)
        return;
    settings->presets = choice->kept;
    if (!choice->entry.isEmpty())
        ApplyPresetEntry(choice->entry);
}

void RecipientPresets::SaveExecute()
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!m_dialogs)
        return;
    const QString name = m_dialogs->AskPresetName();
    // Fetched after the dialog has closed, so the entry goes to the user signed in by then.
    UserSettings *settings = user();
    if (name.isEmpty() || !settings)
        return;
    settings->presets.append(BuildPresetEntry(name));
}

void RecipientPresets::SaveLastPreset()
{
    UserSettings *settings = user();
    if (!settings)
        return;
    const qsizetype old = PresetEntry::IndexOfLastPreset(settings->presets);
    // Removing before appending puts the new automatic entry at the end of the list, whatever
    // place the old one had.
    if (old >= 0)
        settings->presets.removeAt(old);
    settings->presets.append(BuildPresetEntry(PresetEntry::LastPresetName));
}

void RecipientPresets::ApplyLastPreset()
{
    const UserSettings *settings = user();
    if (!settings || !settings->autoSavePresets)
        return;
    const qsizetype last = PresetEntry::IndexOfLastPreset(settings->presets);
    if (last >= 0)
        ApplyPresetEntry(settings->presets.at(last));
}
