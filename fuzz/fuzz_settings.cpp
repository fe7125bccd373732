// Any bytes as the settings file: read, written and read again, all in memory.

#include "settings/settingsdocument.h"

#include <QByteArray>

#include <cstdint>

namespace {

struct Records {
    ProxySettings proxy;
    GeneralSettings general;
    KeyedList<UserSettings> users{KeyedList<UserSettings>::Owns};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SettingsDocument document{CodePage(1252)};
    Records first;
    document.read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), first.proxy,
                  first.general, first.users);
    first.users.append(QStringLiteral("someone"), new UserSettings(QStringLiteral("someone")));
    const QByteArray written = document.write(first.proxy, first.general, first.users);

    // A file this program wrote reads back whole, and writes back the same bytes.
    Records again;
    document.read(written, again.proxy, again.general, again.users);
    if (again.users.size() != first.users.size())
        __builtin_trap();
    if (document.write(again.proxy, again.general, again.users) != written)
        __builtin_trap();
    return 0;
}
