#pragma once
// Everything the client remembers between runs on this machine: proxy, general
// options and the users, read from the settings file at start and written back to
// it. The bytes of the file are SettingsDocument's job, the saved passwords
// SettingsPasswords'.

#include "core/buildconfig.h"
#include "core/codepage.h"
#include "core/damagedfilenotice.h"
#include "core/keyedlist.h"
#include "core/savefailurenotice.h"
#include "settings/generalsettings.h"
#include "settings/passwordstore.h"
#include "settings/proxysettings.h"
#include "settings/settingsdocument.h"
#include "settings/settingspasswords.h"
#include "settings/usersettings.h"

#include <QString>

class OvikSettings
{
public:
    // Fills the defaults and loads the settings file of dataFolder. Text values of the
    // file go through codePage. passwordStore (not owned, may be null when there is
    // none) keeps the saved passwords; autorunExists is the default of autorun.
    OvikSettings(const QString &dataFolder, const CodePage &codePage, PasswordStore *passwordStore,
                 bool autorunExists,
                 const QString &baseUrl = QString::fromUtf8(BuildConfig::serviceUrl));
    // Does not save: shutdown calls Save() once, on purpose, before destroying this.
    ~OvikSettings();
    OvikSettings(const OvikSettings &) = delete;
    OvikSettings &operator=(const OvikSettings &) = delete;

    static QString fileName() { return QStringLiteral("OvikClient.settings"); }
    QString filePath() const { return m_filePath; }

    // Keeps the passwords in the password store, then writes the whole file,
    // readable by the user only; the old file stays whole until the new one is
    // complete. False when the file could not be written (the settings of this run
    // are then lost): saveError() says why, and the user is told once per run.
    bool Save();
    // Writes the file alone, the password store left as it is: the last save of a
    // run that ran out of memory, which must not wait for the keychain.
    bool SaveFile();
    QString saveError() const { return m_saveError; }
    // Where a failed save and a damaged file are reported; none tells nobody. A file
    // found damaged at the start is told once there is a feedback.
    void setFeedback(UserFeedback *feedback)
    {
        m_saveFailure.setFeedback(feedback);
        m_damaged.setFeedback(feedback);
    }
    // Tells now of a damaged file found at the start, before the first window.
    void tellDamage() { m_damaged.showPending(); }
    // Where the damaged settings file found at the start was moved to; empty when
    // there was none or it could not be moved (it is then never written this run).
    QString damagedCopy() const { return m_damagedCopy; }

    // The entry of that name (case ignored), added with defaults when missing, becomes
    // the current user and the general "user"; an empty name gives null and changes
    // nothing.
    UserSettings *SelectUser(const QString &name);
    // The first entry whose name equals name without regard to case; null for an
    // empty or unknown name.
    UserSettings *FindUser(const QString &name) const;
    // Sorts the users by name, case ignored, and keeps them sorted from now on: new
    // entries go to their sorted place.
    void sortUsers();
    bool usersSorted() const { return m_sorted; }

    // Keyed by the user name, in file order (or sorted, see sortUsers()).
    const KeyedList<UserSettings> &users() const { return m_users; }
    UserSettings *currentUser() const { return m_currentUser; }

    // The password store's state, for the sign-in window (see SettingsPasswords).
    bool passwordStoreAvailable() { return m_passwords.available(); }
    QString passwordStoreError() { return m_passwords.error(); }
    // Brings in the saved passwords that the start left in the store, before they
    // are shown (the connection dialog's proxy password).
    void loadDeferredPasswords() { m_passwords.loadDeferred(); }
    bool takePasswordStoreWarning() { return m_passwords.takeWarning(); }

    ProxySettings proxySettings;
    GeneralSettings generalSettings;

private:
    void Load();
    UserSettings *addUser(const QString &name);

    QString m_filePath;
    SettingsDocument m_document;
    KeyedList<UserSettings> m_users{KeyedList<UserSettings>::Owns};
    UserSettings *m_currentUser = nullptr;
    bool m_sorted = false;
    // Reads and writes proxySettings and the users' passwords: declared after them.
    SettingsPasswords m_passwords;
    DamagedFileNotice m_damaged;
    SaveFailureNotice m_saveFailure;
    QString m_saveError;
    QString m_damagedCopy;
};
