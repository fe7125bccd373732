#include "settings/settingsdocument.h"

#include "core/xmlreader.h"

#include <algorithm>
#include <optional>
#include <span>
#include <variant>

namespace {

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

} // namespace

SettingsDocument::SettingsDocument(const CodePage &codePage) : m_codePage(codePage) {}

bool SettingsDocument::read(const QByteArray &document, ProxySettings &proxySettings,
                            GeneralSettings &generalSettings, KeyedList<UserSettings> &users) const
{
    enum SectionBit { ProxyBit = 1, GeneralBit = 2, UserBit = 4 };
    int sections = 0;
    UserSettings *reading = nullptr;

    // What was read before an error stays, and reading goes on behind it.
    const auto onTag = [&](const char *tag, bool isEnd, const XMLTagParams *attributes) {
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
            users.append(name, reading);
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
    };
    return ParseTagsRecovering(document, onTag).complete();
}

QByteArray SettingsDocument::write(const ProxySettings &proxySettings,
                                   const GeneralSettings &generalSettings,
                                   const KeyedList<UserSettings> &users) const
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
    if (!users.isEmpty()) {
        writeLine(out, 1, "<users>");
        for (const auto &entry : users) {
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
