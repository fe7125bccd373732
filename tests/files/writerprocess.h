#pragma once
// Starts the file writer helper for a test, optionally under a file size limit (as
// on a full disk: writes beyond it fail with EFBIG instead of killing the process).

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

namespace WriterProcess {

inline void start(QProcess &process, const QStringList &arguments, rlim_t fileSizeLimit = 0)
{
    if (fileSizeLimit > 0) {
        process.setChildProcessModifier([fileSizeLimit] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(OVIK_FILEWRITER), arguments);
}

// Runs it to the end; its output lines, or a failure text when it did not end well.
inline QStringList run(const QStringList &arguments, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    start(process, arguments, fileSizeLimit);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {QStringLiteral("writer failed: ") + process.errorString()};
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace WriterProcess
