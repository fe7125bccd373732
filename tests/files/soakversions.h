#pragma once
// The numbered versions of the files the kill soak writes: the settings and five
// histories of version k, each with a size that changes with k, so that a file cut
// short can never pass for a complete version.

#include "core/codepage.h"
#include "core/contactdata.h"
#include "settings/oviksettings.h"

#include <QString>

#include <array>

namespace SoakVersions {

inline const CodePage codePage{1252};
constexpr std::array<qint32, 5> contactIds{11, 12, 13, 14, 15};
inline const QString user = QStringLiteral("soak");

inline QString filler(quint32 k, int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + char16_t((k + quint32(i)) % 26));
    return text;
}

// Version k of the settings; width holds k so that a reader can tell the version.
inline void fillSettings(OvikSettings &settings, quint32 k)
{
    settings.generalSettings.width = int(k);
    settings.generalSettings.height = int(k % 1000);
    UserSettings *record = settings.SelectUser(user);
    record->message = filler(k, 1000 + int(k * 7919 % 60000));
    record->presets = {QStringLiteral("11,12"), filler(k + 1, int(k % 300))};
}

// Version k of a contact's history; every entry's time is k.
inline void fillHistory(ContactData &contact, qint32 id, quint32 k)
{
    contact.isGroup = false;
    contact.id = id;
    contact.messages.clear();
    const int entries = 1 + int((k + quint32(id)) % 60);
    for (int i = 0; i < entries; ++i) {
        contact.messages.append(MessageData{i + 1, k, filler(k + quint32(i), 50 + i * 13)});
    }
}

} // namespace SoakVersions
