// The floor of a sign-in's contact reading: a plain QtCore program that only cuts a
// "get_contacts" answer (as the service sent it, read from a file) into lines and
// fields and keeps each contact's id, group, name and phone in a reserved vector of
// plain structs. Nothing a client could do with the same answer costs less, so the
// sign-in benchmark reports its own figures as ratios to these, measured in the same
// run on the same bytes.
//
//   signinfloor ANSWER-FILE     prints: floor_cpu, floor_rss_baseline, floor_rss_peak,
//                               floor_contacts ("name value unit" lines)

#include "benchmeasures.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using namespace BenchMeasures;

struct Contact {
    qint32 id;
    qint32 parentId;
    QString name;
    QString phone;
};

qint32 number(const char *from, const char *to)
{
    qint32 value = 0;
    for (; from < to && *from >= '0' && *from <= '9'; ++from)
        value = value * 10 + (*from - '0');
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: signinfloor ANSWER-FILE\n");
        return 2;
    }
    const qint64 baseline = statusKiB("VmRSS:");
    const double start = cpuMs();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "signinfloor: cannot read %s\n", argv[1]);
        return 1;
    }
    // The answer as the channel receives it: one block of UTF-8.
    const QByteArray answer = file.readAll();
    const char *at = answer.constData();
    const char *const end = at + answer.size();
    qsizetype lines = 0;
    for (const char *p = at; p < end; ++p)
        lines += *p == '\n';
    std::vector<Contact> contacts;
    contacts.reserve(size_t(lines));
    bool first = true; // the result code
    while (at < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            lineEnd = end;
        const char *stop = lineEnd > at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (!first) {
            const char *fields[8];
            int count = 0;
            fields[count++] = at;
            for (const char *p = at; p < stop && count < 8; ++p) {
                if (*p == '\t')
                    fields[count++] = p + 1;
            }
            if (count >= 7) {
                const auto fieldEnd = [&](int i) { return fields[i + 1] - 1; };
                contacts.push_back({number(fields[0], fieldEnd(0)), number(fields[1], fieldEnd(1)),
                                    QString::fromUtf8(fields[3], fieldEnd(3) - fields[3]),
                                    QString::fromUtf8(fields[4], fieldEnd(4) - fields[4])});
            }
        }
        first = false;
        at = lineEnd + 1;
    }
    const double cpu = cpuMs() - start;
    std::printf("floor_cpu %.3f ms\n", cpu);
    std::printf("floor_rss_baseline %.3f MiB\n", double(baseline) / 1024.0);
    std::printf("floor_rss_peak %.3f MiB\n", double(statusKiB("VmHWM:")) / 1024.0);
    std::printf("floor_contacts %zu n\n", contacts.size());
    return 0;
}
