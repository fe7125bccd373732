#include "settings/settingspasswords.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

const QString proxyPasswordEntry = QStringLiteral("proxy");

QString userPasswordEntry(const QString &name)
{
    return QStringLiteral("user/") + name;
}

} // namespace

SettingsPasswords::SettingsPasswords(PasswordStore *store, ProxySettings &proxySettings,
                                     const KeyedList<UserSettings> &users)
    : m_store(store), m_proxy(proxySettings), m_users(users)
{
}

bool SettingsPasswords::takeWarning()
{
    return std::exchange(m_warning, false);
}

bool SettingsPasswords::ownsPasswordEntry(const UserSettings *user) const
{
    // An entry without a name is never returned by the look-ups.
    return !user->name.isEmpty() && m_users.find(user->name) == user;
}

bool SettingsPasswords::expectsSavedPasswords() const
{
    if (m_proxy.auth)
        return true;
    return std::any_of(m_users.begin(), m_users.end(), [this](const auto &entry) {
        return entry.record->savePassword && ownsPasswordEntry(entry.record);
    });
}

bool SettingsPasswords::hasPasswordsToKeep() const
{
    if (!m_proxy.password.isEmpty())
        return true;
    return std::any_of(m_users.begin(), m_users.end(), [this](const auto &entry) {
        const UserSettings *user = entry.record;
        return user->savePassword && !user->password.isEmpty() && ownsPasswordEntry(user);
    });
}

bool SettingsPasswords::storeAccepted(PasswordStore::Result result, bool mattered)
{
    using Result = PasswordStore::Result;
    if (result == Result::Done || result == Result::NotFound)
        return true;
    m_error = m_store->lastError();
    if (result == Result::Failed) {
        m_warning = m_warning || mattered;
        return true;
    }
    // Nothing more can be read or kept in this run.
    m_available = false;
    m_warning = m_warning || mattered || expectsSavedPasswords() || hasPasswordsToKeep();
    return false;
}

void SettingsPasswords::load()
{
    m_deferred = m_store && !expectsSavedPasswords();
    if (!m_deferred)
        loadFromStore();
}

void SettingsPasswords::loadDeferred()
{
    if (std::exchange(m_deferred, false))
        loadFromStore();
}

bool SettingsPasswords::available()
{
    loadDeferred();
    return m_available;
}

QString SettingsPasswords::error()
{
    loadDeferred();
    return m_error;
}

void SettingsPasswords::loadFromStore()
{
    m_available = m_store && m_store->isAvailable();
    if (!m_available) {
        m_error = m_store ? m_store->lastError()
                          : QCoreApplication::translate("SettingsPasswords",
                                                        "No password store is set up.");
        m_warning = expectsSavedPasswords();
        return;
    }

    // A password still found in the file (files of this format may hold one) wins
    // over the store; the next Save() moves it there.
    if (!m_proxy.password.isEmpty()) {
        m_proxyPasswordKnown = true;
    } else {
        const auto result = m_store->readPassword(proxyPasswordEntry, m_proxy.password);
        m_proxyPasswordKnown =
            result == PasswordStore::Result::Done || result == PasswordStore::Result::NotFound;
        if (!storeAccepted(result, m_proxy.auth))
            return;
    }
    for (const auto &entry : m_users) {
        UserSettings *user = entry.record;
        if (!user->savePassword || !user->password.isEmpty() || !ownsPasswordEntry(user))
            continue;
        const auto result = m_store->readPassword(userPasswordEntry(user->name), user->password);
        if (!storeAccepted(result, true))
            return;
    }
}

void SettingsPasswords::save()
{
    // An entry is removed only once this run knows what it held.
    loadDeferred();
    if (m_store && !m_available)
        m_available = m_store->isAvailable();
    if (!m_available) {
        if (m_store)
            m_error = m_store->lastError();
        if (hasPasswordsToKeep())
            m_warning = true;
        return;
    }

    // Every call stops the rest once the store turns out to be unreachable.
    const QString &proxyPassword = m_proxy.password;
    if (!proxyPassword.isEmpty()) {
        if (!storeAccepted(m_store->writePassword(proxyPasswordEntry, proxyPassword), true))
            return;
    } else if (m_proxyPasswordKnown) {
        if (!storeAccepted(m_store->removePassword(proxyPasswordEntry), false))
            return;
    }

    for (const auto &entry : m_users) {
        const UserSettings *user = entry.record;
        if (!ownsPasswordEntry(user))
            continue;
        const QString name = userPasswordEntry(user->name);
        PasswordStore::Result result = PasswordStore::Result::Done;
        if (!user->savePassword)
            result = m_store->removePassword(name);
        else if (!user->password.isEmpty())
            result = m_store->writePassword(name, user->password);
        // With savePassword on and no password in memory the entry is left as it is:
        // it may hold a password that could not be read this run.
        if (!storeAccepted(result, user->savePassword))
            return;
    }
}
