#include "core/session.h"
#include "core/startup.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    try {
        InstanceGuard guard;
        if (!guard.acquire())
            return 0;
        QCoreApplication app(argc, argv);
        Session session;
        session.AppVersion = BuildAppVersion();
        session.DataFolder = ResolveDataFolder();
        return 0;
    } catch (...) {
        return 0;
    }
}
