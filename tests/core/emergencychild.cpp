// A program for tst_emergencyexit: runs out of memory inside an event handler the
// way it asks, after EmergencyExit was installed with a saver that writes a file;
// or tells whether core dumps are off.
//   emergencychild qbytearray|new <marker file>
//   emergencychild coredumps

#include "core/coredumps.h"
#include "core/emergencyexit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTimer>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "coredumps") == 0) {
        const bool forbidden = CoreDumps::forbid();
        struct rlimit limit = {};
        ::getrlimit(RLIMIT_CORE, &limit);
        std::printf("%d %llu %d\n", forbidden ? 1 : 0, (unsigned long long)limit.rlim_cur,
                    ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
        return 0;
    }
    if (argc != 3)
        return 2;
    EmergencyExit::install();
    const QString marker = QString::fromLocal8Bit(argv[2]);
    EmergencyExit::setSaver([marker] {
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly))
            file.write("saved");
    });
    QCoreApplication app(argc, argv);
    // Room for the program as it is and little more.
    const struct rlimit space = {rlim_t(1) << 30, rlim_t(1) << 30};
    ::setrlimit(RLIMIT_AS, &space);
    const bool qtAllocation = std::strcmp(argv[1], "qbytearray") == 0;
    QTimer::singleShot(0, &app, [qtAllocation] {
        if (qtAllocation) {
            QList<QByteArray> kept;
            for (;;)
                kept.append(QByteArray(qsizetype(64) * 1024 * 1024, 'x'));
        }
        std::vector<char *> kept;
        for (;;) {
            char *block = new char[std::size_t(64) * 1024 * 1024];
            block[0] = 1;
            kept.push_back(block);
        }
    });
    app.exec();
    return 3; // never reached
}
