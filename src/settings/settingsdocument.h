#pragma once
// The settings file's bytes and the records they hold, both ways: no file and no
// password store here, so a whole document can be checked in memory.
//
// Reading is lenient, as the file's readers always were: sections are told by the
// last opened "proxy", "general" or "user" element, unknown keys are skipped, a
// value that is no number keeps the default, and an XML error does not end the
// reading: every well-formed element behind it is still read (see
// ParseTagsRecovering), so one bad byte costs one entry, never the users after it. Writing gives
// the one layout, every line ending in CR LF, text values as Base64 of the code page, passwords
// always empty.

#include "core/codepage.h"
#include "core/keyedlist.h"
#include "settings/generalsettings.h"
#include "settings/proxysettings.h"
#include "settings/usersettings.h"

#include <QByteArray>

class SettingsDocument
{
public:
    explicit SettingsDocument(const CodePage &codePage);

    // Applies the document on top of the records; every "user" element becomes a new
    // entry appended to users, even one whose name is already there. False when the
    // document was damaged (not read to its end without an error).
    bool read(const QByteArray &document, ProxySettings &proxySettings,
              GeneralSettings &generalSettings, KeyedList<UserSettings> &users) const;

    // The whole file for these records, users in list order.
    QByteArray write(const ProxySettings &proxySettings, const GeneralSettings &generalSettings,
                     const KeyedList<UserSettings> &users) const;

private:
    CodePage m_codePage;
};
