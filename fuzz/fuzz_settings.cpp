// Any bytes as the settings file: loaded, saved and loaded again.

#include "settings/oviksettings.h"
#include "settings/passwordstore.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Keeps the desktop's keyring out of fuzzing.
class NoPasswordStore : public PasswordStore
{
public:
    bool isAvailable() override { return false; }
    Result readPassword(const QString &, QString &) override { return Result::Unavailable; }
    Result writePassword(const QString &, const QString &) override { return Result::Unavailable; }
    Result removePassword(const QString &) override { return Result::Unavailable; }
    QString lastError() const override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    QFile file(dir.filePath(OvikSettings::fileName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    NoPasswordStore store;
    const CodePage codePage(1252);
    qsizetype users = 0;
    {
        OvikSettings settings(dir.path(), codePage, &store, false);
        users = settings.users().size();
        settings.SelectUser(QStringLiteral("someone"));
        settings.Save();
    }
    // A file this program wrote reads back whole.
    OvikSettings again(dir.path(), codePage, &store, false);
    if (again.users().size() < users)
        __builtin_trap();
    return 0;
}
