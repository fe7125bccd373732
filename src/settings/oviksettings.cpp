#include "settings/oviksettings.h"

#include "core/xmlreader.h"

#include <QCollator>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace {

const QString proxyPasswordEntry = QStringLiteral("proxy");

QString userPasswordEntry(const QString &name)
{
    return QStringLiteral("user/") + name;
}

// How one parameter's value is written and read.
enum class Form {
    Boolean,  // "true" or "false"; read as true only for "true", case ignored
    Text,     // Base64 of the code-page bytes; empty text is an empty value
    Plain,    // the text as it stands, with XML entities (the proxy port)
    Size,     // unsigned decimal
    Number,   // signed decimal
    Lines,    // the entries, each followed by CR LF, as one text value
    Password, // always written empty; a value found in the file is read like Text
};

template <typename Record> struct Parameter {
    const char *key;
    Form form;
    std::variant<bool Record::*, QString Record::*, int Record::*, QStringList Record::*> field;
};

// The parameters of each section, in file order.
const Parameter<ProxySettings> proxyParameters[] = {
    {"proxy", Form::Boolean, &ProxySettings::proxy},
    {"host", Form::Text, &ProxySettings::host},
    {"port", Form::Plain, &ProxySettings::port},
    {"auth", Form::Boolean, &ProxySettings::auth},
    {"user", Form::Text, &ProxySettings::user},
    {"password", Form::Password, &ProxySettings::password},
};

const Parameter<GeneralSettings> generalParameters[] = {
    {"user", Form::Text, &GeneralSettings::user},
    {"autorun", Form::Boolean, &GeneralSettings::autorun},
    {"minimizeToTray", Form::Boolean, &GeneralSettings::minimizeToTray},
    {"showWelcome", Form::Boolean, &GeneralSettings::showWelcome},
    {"popupLostConnection", Form::Boolean, &GeneralSettings::popupLostConnection},
    {"popupMessageSent", Form::Boolean, &GeneralSettings::popupMessageSent},
    {"popupMessageNotSent", Form::Boolean, &GeneralSettings::popupMessageNotSent},
    {"checkUpdates", Form::Boolean, &GeneralSettings::checkUpdates},
    {"sound", Form::Boolean, &GeneralSettings::sound},
    {"width", Form::Size, &GeneralSettings::width},
    {"height", Form::Size, &GeneralSettings::height},
};

const Parameter<UserSettings> userParameters[] = {
    {"autoSavePresets", Form::Boolean, &UserSettings::autoSavePresets},
    {"autoSaveMessage", Form::Boolean, &UserSettings::autoSaveMessage},
    {"syncReplies", Form::Number, &UserSettings::syncReplies},
    {"windowOnTop", Form::Boolean, &UserSettings::windowOnTop},
    {"message", Form::Text, &UserSettings::message},
    {"savePassword", Form::Boolean, &UserSettings::savePassword},
    {"expanded", Form::Lines, &UserSettings::expanded},
    {"password", Form::Password, &UserSettings::password},
};

bool isTag(const char *tag, const char *name)
{
    return qstricmp(tag, name) == 0;
}

// The whole value as a decimal integer, or nothing when it is not one (empty values
// included).
std::optional<int> decimal(const char *value)
{
    bool ok = false;
    const int number = QByteArray(value).toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QString joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Splits at CR LF, LF or CR; a break at the very end starts no further entry.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// An attribute value that keeps the file plain ASCII and well-formed whatever the text
// holds: the four markup characters as named entities, anything outside printable
// ASCII as a character reference, and what XML cannot carry at all as "?".
QByteArray escapeAttribute(const QString &text)
{
    QByteArray out;
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += "&quot;"; break;
        default:
            if (c >= 0x20 && c < 0x7F)
                out += char(c);
            else if (isXmlChar(c))
                out += "&#" + QByteArray::number(quint32(c)) + ';';
            else
                out += '?';
        }
    }
    return out;
}

void writeLine(QByteArray &out, int depth, const QByteArray &text)
{
    out += QByteArray(depth, ' ');
    out += text;
    out += "\r\n";
}

template <typename Record>
QByteArray valueOf(const Parameter<Record> &parameter, const Record &record,
                   const CodePage &codePage)
{
    using BoolField = bool Record::*;
    using TextField = QString Record::*;
    using IntField = int Record::*;
    using ListField = QStringList Record::*;
    switch (parameter.form) {
    case Form::Boolean: return record.*std::get<BoolField>(parameter.field) ? "true" : "false";
    case Form::Text: return codePage.encodeBase64(record.*std::get<TextField>(parameter.field));
    case Form::Plain: return escapeAttribute(record.*std::get<TextField>(parameter.field));
    case Form::Size:
        // A size below zero cannot be read back as one; it is written as 0.
        return QByteArray::number(std::max(0, record.*std::get<IntField>(parameter.field)));
    case Form::Number: return QByteArray::number(record.*std::get<IntField>(parameter.field));
    case Form::Lines:
        return codePage.encodeBase64(joinLines(record.*std::get<ListField>(parameter.field)));
    case Form::Password: return QByteArray();
    }
    return QByteArray();
}

template <typename Record>
void writeParameters(QByteArray &out, int depth, std::span<const Parameter<Record>> parameters,
                     const Record &record, const CodePage &codePage)
{
    for (const Parameter<Record> &parameter : parameters) {
        writeLine(out, depth,
                  QByteArray("<parameter key=\"") + parameter.key + "\" value=\"" +
                      valueOf(parameter, record, codePage) + "\"/>");
    }
}

template <typename Record>
void readParameter(std::span<const Parameter<Record>> parameters, Record &record, const char *key,
                   const char *value, const CodePage &codePage)
{
    using BoolField = bool Record::*;
    using TextField = QString Record::*;
    using IntField = int Record::*;
    using ListField = QStringList Record::*;
    for (const Parameter<Record> &parameter : parameters) {
        if (qstricmp(parameter.key, key) != 0)
            continue;
        switch (parameter.form) {
        case Form::Boolean:
            record.*std::get<BoolField>(parameter.field) = qstricmp(value, "true") == 0;
            break;
        case Form::Text:
        case Form::Password:
            record.*std::get<TextField>(parameter.field) = codePage.decodeBase64(value);
            break;
        case Form::Plain:
            record.*std::get<TextField>(parameter.field) = QString::fromUtf8(value);
            break;
        case Form::Size:
            // A value that is no size is taken as absent: the default stays and the
            // rest of the file is still read.
            if (const auto number = decimal(value); number && *number >= 0)
                record.*std::get<IntField>(parameter.field) = *number;
            break;
        case Form::Number:
            if (const auto number = decimal(value))
                record.*std::get<IntField>(parameter.field) = *number;
            break;
        case Form::Lines:
            record.*std::get<ListField>(parameter.field) = splitLines(codePage.decodeBase64(value));
            break;
        }
        return;
    }
}

QCollator nameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

OvikSettings::OvikSettings(const QString &dataFolder, const CodePage &codePage,
                           PasswordStore *passwordStore, bool autorunExists, const QString &baseUrl)
    : m_filePath(dataFolder + QLatin1Char('/') + fileName()), m_codePage(codePage),
      m_passwordStore(passwordStore)
{
    generalSettings.baseUrl = baseUrl;
    generalSettings.autorun = autorunExists;
    Load();
}

OvikSettings::~OvikSettings() = default;

void OvikSettings::Load()
{
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly))
        readDocument(file.readAll());
    loadPasswords();
}

void OvikSettings::readDocument(const QByteArray &document)
{
    enum SectionBit { ProxyBit = 1, GeneralBit = 2, UserBit = 4 };
    int sections = 0;
    UserSettings *reading = nullptr;

    // Errors of the reader end the reading; what was read before stays.
    ParseTags(document, [&](const char *tag, bool isEnd, const XMLTagParams *attributes) {
        if (isEnd) {
            if (isTag(tag, "proxy") || isTag(tag, "general") || isTag(tag, "users") ||
                isTag(tag, "Presets")) {
                sections = 0;
            } else if (isTag(tag, "user")) {
                sections = 0;
                reading = nullptr;
            }
            return;
        }
        if (isTag(tag, "proxy")) {
            sections |= ProxyBit;
        } else if (isTag(tag, "general")) {
            sections |= GeneralBit;
        } else if (isTag(tag, "user")) {
            sections |= UserBit;
            // A second element of the same name is a second entry.
            const QString name = m_codePage.decodeBase64(GetTagParam(attributes, "name", ""));
            reading = new UserSettings(name);
            m_users.append(name, reading);
        } else if (isTag(tag, "Preset")) {
            if (reading)
                reading->presets.append(
                    m_codePage.decodeBase64(GetTagParam(attributes, "name", "")));
        } else if (isTag(tag, "parameter")) {
            const char *key = GetTagParam(attributes, "key", "");
            const char *value = GetTagParam(attributes, "value", "");
            if (sections & ProxyBit)
                readParameter<ProxySettings>(proxyParameters, proxySettings, key, value,
                                             m_codePage);
            else if (sections & GeneralBit)
                readParameter<GeneralSettings>(generalParameters, generalSettings, key, value,
                                               m_codePage);
            else if ((sections & UserBit) && reading)
                readParameter<UserSettings>(userParameters, *reading, key, value, m_codePage);
        }
    });
}

QByteArray OvikSettings::document() const
{
    QByteArray out;
    writeLine(out, 0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    writeLine(out, 0,
              "<!-- IMPORTANT: THIS FILE IS GENERATED BY OvikClient! DO NOT MODIFY IT! -->");
    writeLine(out, 0, "<settings>");
    writeLine(out, 1, "<proxy>");
    writeParameters<ProxySettings>(out, 2, proxyParameters, proxySettings, m_codePage);
    writeLine(out, 1, "</proxy>");
    writeLine(out, 1, "<general>");
    writeParameters<GeneralSettings>(out, 2, generalParameters, generalSettings, m_codePage);
    writeLine(out, 1, "</general>");
    if (!m_users.isEmpty()) {
        writeLine(out, 1, "<users>");
        for (const auto &entry : m_users) {
            const UserSettings &user = *entry.record;
            writeLine(out, 2, "<user name=\"" + m_codePage.encodeBase64(user.name) + "\">");
            writeParameters<UserSettings>(out, 3, userParameters, user, m_codePage);
            // Presets come last: reading stops taking parameters after them.
            if (!user.presets.isEmpty()) {
                writeLine(out, 3, "<Presets>");
                for (const QString &preset : user.presets)
                    writeLine(out, 4, "<Preset name=\"" + m_codePage.encodeBase64(preset) + "\"/>");
                writeLine(out, 3, "</Presets>");
            }
            writeLine(out, 2, "</user>");
        }
        writeLine(out, 1, "</users>");
    }
    writeLine(out, 0, "</settings>");
    return out;
}

bool OvikSettings::Save()
{
    savePasswords();
    const QByteArray bytes = document();
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() lets a short write through (a full disk or a file size limit leaves the
    // new file cut off), so every byte is checked before it may replace the old file.
    // An uncommitted QSaveFile throws its temporary file away.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}

UserSettings *OvikSettings::SelectUser(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    UserSettings *user = FindUser(name);
    if (!user)
        user = addUser(name);
    m_currentUser = user;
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
    while (at < m_users.size() && collator.compare(m_users.keyAt(at), name) <= 0)
        ++at;
    m_users.insert(at, name, user);
    return user;
}

void OvikSettings::sortUsers()
{
    m_sorted = true;
    std::vector<UserSettings *> records;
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

bool OvikSettings::takePasswordStoreWarning()
{
    return std::exchange(m_passwordStoreWarning, false);
}

bool OvikSettings::ownsPasswordEntry(const UserSettings *user) const
{
    return FindUser(user->name) == user;
}

bool OvikSettings::expectsSavedPasswords() const
{
    if (proxySettings.auth)
        return true;
    return std::any_of(m_users.begin(), m_users.end(), [this](const auto &entry) {
        return entry.record->savePassword && ownsPasswordEntry(entry.record);
    });
}

bool OvikSettings::hasPasswordsToKeep() const
{
    if (!proxySettings.password.isEmpty())
        return true;
    return std::any_of(m_users.begin(), m_users.end(), [this](const auto &entry) {
        const UserSettings *user = entry.record;
        return user->savePassword && !user->password.isEmpty() && ownsPasswordEntry(user);
    });
}

bool OvikSettings::storeAccepted(PasswordStore::Result result, bool mattered)
{
    using Result = PasswordStore::Result;
    if (result == Result::Done || result == Result::NotFound)
        return true;
    m_passwordStoreError = m_passwordStore->lastError();
    if (result == Result::Failed) {
        m_passwordStoreWarning = m_passwordStoreWarning || mattered;
        return true;
    }
    // Nothing more can be read or kept in this run.
    m_passwordStoreAvailable = false;
    m_passwordStoreWarning =
        m_passwordStoreWarning || mattered || expectsSavedPasswords() || hasPasswordsToKeep();
    return false;
}

void OvikSettings::loadPasswords()
{
    m_passwordStoreAvailable = m_passwordStore && m_passwordStore->isAvailable();
    if (!m_passwordStoreAvailable) {
        m_passwordStoreError = m_passwordStore ? m_passwordStore->lastError()
                                               : QStringLiteral("No password store is set up.");
        m_passwordStoreWarning = expectsSavedPasswords();
        return;
    }

    // A password still found in the file (files of this format may hold one) wins
    // over the store; the next Save() moves it there.
    if (!proxySettings.password.isEmpty()) {
        m_proxyPasswordKnown = true;
    } else {
        const auto result =
            m_passwordStore->readPassword(proxyPasswordEntry, proxySettings.password);
        m_proxyPasswordKnown =
            result == PasswordStore::Result::Done || result == PasswordStore::Result::NotFound;
        if (!storeAccepted(result, proxySettings.auth))
            return;
    }
    for (const auto &entry : m_users) {
        UserSettings *user = entry.record;
        if (!user->savePassword || !user->password.isEmpty() || !ownsPasswordEntry(user))
            continue;
        const auto result =
            m_passwordStore->readPassword(userPasswordEntry(user->name), user->password);
        if (!storeAccepted(result, true))
            return;
    }
}

void OvikSettings::savePasswords()
{
    if (m_passwordStore && !m_passwordStoreAvailable)
        m_passwordStoreAvailable = m_passwordStore->isAvailable();
    if (!m_passwordStoreAvailable) {
        if (m_passwordStore)
            m_passwordStoreError = m_passwordStore->lastError();
        if (hasPasswordsToKeep())
            m_passwordStoreWarning = true;
        return;
    }

    // Every call stops the rest once the store turns out to be unreachable.
    const QString &proxyPassword = proxySettings.password;
    if (!proxyPassword.isEmpty()) {
        if (!storeAccepted(m_passwordStore->writePassword(proxyPasswordEntry, proxyPassword), true))
            return;
    } else if (m_proxyPasswordKnown) {
        if (!storeAccepted(m_passwordStore->removePassword(proxyPasswordEntry), false))
            return;
    }

    for (const auto &entry : m_users) {
        const UserSettings *user = entry.record;
        if (!ownsPasswordEntry(user))
            continue;
        const QString name = userPasswordEntry(user->name);
        PasswordStore::Result result = PasswordStore::Result::Done;
        if (!user->savePassword)
            result = m_passwordStore->removePassword(name);
        else if (!user->password.isEmpty())
            result = m_passwordStore->writePassword(name, user->password);
        // With savePassword on and no password in memory the entry is left as it is:
        // it may hold a password that could not be read this run.
        if (!storeAccepted(result, user->savePassword))
            return;
    }
}
