#pragma once
// Keeps the saved passwords of the settings in the protected store and brings them
// back: the proxy password and that of every user who chose to save it. Remembers
// whether the store can be reached and whether the user should hear that a password
// could not be kept.

#include "core/keyedlist.h"
#include "settings/passwordstore.h"
#include "settings/proxysettings.h"
#include "settings/usersettings.h"

#include <QString>

class SettingsPasswords
{
public:
    // store (not owned) may be null when there is none. The records belong to the
    // settings this lives in.
    SettingsPasswords(PasswordStore *store, ProxySettings &proxySettings,
                      const KeyedList<UserSettings> &users);

    // Fills the proxy password and those of the users with savePassword on, after
    // the file was read; a password the file still held wins. When the file says
    // nothing is saved, the store is not asked before it is first needed
    // (loadDeferred): it may be a service that has to be started first.
    void load();
    // Does what load() left for later, once; the calls below start with it.
    void loadDeferred();
    // Writes the passwords to keep and removes the entries of users who no longer
    // save theirs (and the proxy entry once its password is empty).
    void save();

    // Whether saved passwords can be kept between runs. Without a protected store
    // they are not kept at all; they never go to the file instead.
    bool available();
    QString error();
    // True once after a saved password could not be restored or kept, so that the
    // user can be told a single time.
    bool takeWarning();

private:
    void loadFromStore();
    bool storeAccepted(PasswordStore::Result result, bool mattered);
    // Only the entry that the look-ups return touches the store under its name.
    bool ownsPasswordEntry(const UserSettings *user) const;
    bool expectsSavedPasswords() const;
    bool hasPasswordsToKeep() const;

    PasswordStore *m_store;
    ProxySettings &m_proxy;
    const KeyedList<UserSettings> &m_users;
    bool m_available = false;
    // Whether load() learnt the proxy password (from the file or the store). Until
    // then an empty one in memory says nothing about the entry, and save() must not
    // remove it.
    bool m_proxyPasswordKnown = false;
    bool m_warning = false;
    bool m_deferred = false;
    QString m_error;
};
