/*
 * Loads the settings file into the proxy, general and user records, writes them back, and keeps
 * the user list. Loading runs once, from the constructor: defaults first, then the file on top,
 * then the saved passwords. Saving takes the reverse path, passwords to their store before the
 * file is written. Selecting a user goes through the look-up and adds an entry only when none
 * matches.
 */
#include "settings/oviksettings.h"

#include "core/datafile.h"
#include "core/safefile.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Sorting and inserting both take their order from here; with two different orders a new entry
// could land in the wrong place.
QCollator nameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

OvikSettings::OvikSettings(const QString &dataFolder, const CodePage &codePage,
                           PasswordStore *passwordStore, bool autorunExists, const QString &baseUrl)
    : m_filePath(dataFolder + QLatin1Char('/') + fileName()), m_document(codePage),
      m_passwords(passwordStore, proxySettings, m_users),
      m_damaged(QCoreApplication::translate("OvikSettings", "the settings file"), QString()),
      m_saveFailure(QCoreApplication::translate("OvikSettings", "the settings"),
                    QCoreApplication::translate(
                        "OvikSettings", "The settings file keeps what it held before, so the "
                                        "changes of this run are lost."))
{
    generalSettings.baseUrl = baseUrl;
    generalSettings.autorun = autorunExists;
    // Comes after the defaults, since the file overwrites only the parameters it holds: autorun
    // keeps autorunExists when the file has no such key.
    Load();
}

OvikSettings::~OvikSettings() = default;

void OvikSettings::Load()
{
    const DataFile::Contents file = DataFile::read(m_filePath);
    // A missing or empty file is a normal first start, so the defaults stay and nothing is moved
    // aside.
    const bool complete = file.state == DataFile::Contents::Missing ||
                          file.state == DataFile::Contents::NotAFile ||
                          (file.state == DataFile::Contents::Read &&
                           (file.bytes.isEmpty() ||
                            m_document.read(file.bytes, proxySettings, generalSettings, m_users)));
    if (!complete) {
        // Never written over: the file is moved aside whole, and the users read from
        // it are written at once, so a run that is killed loses nothing either.
        m_damagedCopy = DataFile::keepAside(m_filePath);
        if (m_damagedCopy.isEmpty())
            DataFile::hold(m_filePath);
        else
            (void)SafeFile::write(m_filePath,
                                  m_document.write(proxySettings, generalSettings, m_users));
        m_damaged.report(m_filePath, m_damagedCopy);
    }
    // Last, because the proxy and user records just read decide whether the store is asked now or
    // later.
    m_passwords.load();
}

bool OvikSettings::Save()
{
    // A password that could not be kept does not change the result, which speaks for the file
    // alone.
    m_passwords.save();
    return SaveFile();
}

bool OvikSettings::SaveFile()
{
    // Private whatever folder it lands in: the fallback (the executable's folder)
    // is not made private by start-up.
    const SafeFile::Result written =
        SafeFile::write(m_filePath, m_document.write(proxySettings, generalSettings, m_users));
    m_saveError = written.error;
    if (!written.ok())
        m_saveFailure.report(m_filePath, written.error);
    return written.ok();
}

UserSettings *OvikSettings::SelectUser(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    UserSettings *user = FindUser(name);
    if (!user)
        user = addUser(name);
    m_currentUser = user;
    // Takes the entry's own spelling: selecting "anna" when "Anna" is listed stores "Anna".
    generalSettings.user = user->name;
    return user;
}

UserSettings *OvikSettings::FindUser(const QString &name) const
{
    // An entry without a name is never returned.
    return name.isEmpty() ? nullptr : m_users.find(name);
}

UserSettings *OvikSettings::addUser(const QString &name)
{
    auto *user = new UserSettings(name);
    if (!m_sorted) {
        m_users.append(name, user);
        return user;
    }
    const QCollator collator = nameCollator();
    qsizetype at = 0;
    // Stops at the first greater name, so equal ones stay ahead: "Ben" added to "anna", "Bob" goes
    // to index 1.
    while (at < m_users.size() && collator.compare(m_users.keyAt(at), name) <= 0)
        ++at;
    m_users.insert(at, name, user);
    return user;
}

void OvikSettings::sortUsers()
{
    m_sorted = true;
    std::vector<UserSettings *> records;
    // The same record objects go back in below, so m_currentUser stays valid.
    while (!m_users.isEmpty())
        records.push_back(m_users.takeAt(0));
    const QCollator collator = nameCollator();
    // Stable, so that entries of equal names keep their order and the look-ups keep
    // returning the same one.
    std::stable_sort(records.begin(), records.end(),
                     [&](const UserSettings *a, const UserSettings *b) {
                         return collator.compare(a->name, b->name) < 0;
                     });
    for (UserSettings *record : records)
        m_users.append(record->name, record);
}
