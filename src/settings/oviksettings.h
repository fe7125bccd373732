#pragma once
// Everything the client remembers between runs on this machine: proxy, general
// options and one record per user, read from and written to the settings file, with
// the saved passwords kept in the password store.

#include "core/buildconfig.h"
#include "core/codepage.h"
#include "core/keyedlist.h"
#include "settings/generalsettings.h"
#include "settings/passwordstore.h"
#include "settings/proxysettings.h"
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

    // Keeps the passwords in the password store, then writes the whole file; the old
    // file stays whole until the new one is complete. False when the file could not
    // be written (the settings of this run are then lost).
    bool Save();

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

    // Whether saved passwords can be kept between runs. Without a protected store
    // they are not kept at all; they never go to the file instead.
    bool passwordStoreAvailable() const { return m_passwordStoreAvailable; }
    QString passwordStoreError() const { return m_passwordStoreError; }
    // True once after a saved password could not be restored or kept, so that the
    // user can be told a single time.
    bool takePasswordStoreWarning();

    ProxySettings proxySettings;
    GeneralSettings generalSettings;

private:
    void Load();
    void readDocument(const QByteArray &document);
    QByteArray document() const;
    void loadPasswords();
    void savePasswords();
    bool storeAccepted(PasswordStore::Result result, bool mattered);
    // Only the entry that the look-ups return touches the store under its name.
    bool ownsPasswordEntry(const UserSettings *user) const;
    bool expectsSavedPasswords() const;
    bool hasPasswordsToKeep() const;
    UserSettings *addUser(const QString &name);

    QString m_filePath;
    CodePage m_codePage;
    PasswordStore *m_passwordStore;
    KeyedList<UserSettings> m_users{KeyedList<UserSettings>::Owns};
    UserSettings *m_currentUser = nullptr;
    bool m_sorted = false;
    bool m_passwordStoreAvailable = false;
    // Whether Load() learnt the proxy password (from the file or the store). Until
    // then an empty one in memory says nothing about the entry, and Save() must not
    // remove it.
    bool m_proxyPasswordKnown = false;
    bool m_passwordStoreWarning = false;
    QString m_passwordStoreError;
};
