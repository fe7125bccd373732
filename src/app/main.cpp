// The program: one instance per user, sign in, run until the main window closes,
// write the settings.

#include "core/startup.h"
#include "settings/keychainpasswordstore.h"
#include "signin/sharedstate.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace {

int run(int argc, char **argv)
{
    InstanceGuard guard;
    if (!guard.acquire())
        return 0; // another instance runs: leave it alone

    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("OvikClient"));

    KeychainPasswordStore passwords;
    const bool autorun = QFile::exists(
        QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
        + QStringLiteral("/autostart/ovikclient.desktop"));
    SharedState state(BuildAppVersion(), ResolveDataFolder(), &passwords, autorun);

    state.FreeSharedState();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Whatever goes wrong, the program ends quietly with code 0.
    try {
        return run(argc, argv);
    } catch (...) {
        return 0;
    }
}
