// Any bytes as the settings file: read, written and read again, all in memory; and
// the same bytes as damage done to a file this program wrote, which must lose no
// user entry the damage did not touch.

#include "settings/settingsdocument.h"

#include <QByteArray>

#include <cstdint>

namespace {

struct Records {
    ProxySettings proxy;
    GeneralSettings general;
    KeyedList<UserSettings> users{KeyedList<UserSettings>::Owns};
};

// Four users with a preset each, and where each one's element starts and ends.
struct Written {
    QByteArray bytes;
    QStringList names;
    QList<std::pair<qsizetype, qsizetype>> spans; // "<user" to behind "</user>"
};

const Written &written()
{
    static const Written file = [] {
        Written w;
        Records records;
        for (const char *name : {"ana", "bob", "cy", "dee"}) {
            auto *user = new UserSettings(QString::fromLatin1(name));
            user->presets << QStringLiteral("preset of ") + user->name;
            user->message = QStringLiteral("draft");
            records.users.append(user->name, user);
            w.names << user->name;
        }
        w.bytes =
            SettingsDocument(CodePage(1252)).write(records.proxy, records.general, records.users);
        for (qsizetype at = w.bytes.indexOf("<user "); at >= 0;
             at = w.bytes.indexOf("<user ", at + 1))
            w.spans << std::pair{at, w.bytes.indexOf("</user>", at) + 7};
        return w;
    }();
    return file;
}

// Every user element the damage is not inside of is read, with its name and its
// preset, in its order among the others.
void checkNoLoss(const QByteArray &damage, quint32 where)
{
    const Written &file = written();
    const qsizetype at = qsizetype(where % quint32(file.bytes.size() + 1));
    QByteArray damaged = file.bytes;
    damaged.insert(at, damage);
    Records read;
    const bool complete =
        SettingsDocument(CodePage(1252)).read(damaged, read.proxy, read.general, read.users);
    if (damage.isEmpty() && (!complete || read.users.size() != file.names.size()))
        __builtin_trap();
    qsizetype next = 0;
    for (qsizetype i = 0; i < file.names.size(); ++i) {
        const auto [start, end] = file.spans.at(i);
        if (at > start && at < end)
            continue;
        const QString &name = file.names.at(i);
        while (next < read.users.size() &&
               !(read.users.recordAt(next)->name == name &&
                 read.users.recordAt(next)->presets.contains(QStringLiteral("preset of ") + name)))
            ++next;
        if (next == read.users.size())
            __builtin_trap(); // an untouched user was lost
        ++next;
    }
}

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
    if (!document.read(written, again.proxy, again.general, again.users))
        __builtin_trap();
    if (again.users.size() != first.users.size())
        __builtin_trap();
    if (document.write(again.proxy, again.general, again.users) != written)
        __builtin_trap();

    // The first four bytes say where the rest goes in.
    if (size >= 4) {
        const quint32 where = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 |
                              quint32(data[3]) << 24;
        checkNoLoss(QByteArray(reinterpret_cast<const char *>(data) + 4, qsizetype(size) - 4),
                    where);
    }
    return 0;
}
