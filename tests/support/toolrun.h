#pragma once
// Runs a command-line tool to its end, within a bounded time, and keeps what it said.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

struct ToolRun {
    int exitCode = -1; // -1 when the tool could not start or did not end in time
    QByteArray output;
    QByteArray error;

    QByteArray said() const { return output + error; }

    static ToolRun
    of(const QString &program, const QStringList &arguments,
       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
       int timeoutMs = 300000)
    {
        ToolRun run;
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            run.error = "did not start or end in time: " + program.toLocal8Bit();
            return run;
        }
        run.output = process.readAllStandardOutput();
        run.error = process.readAllStandardError();
        if (process.exitStatus() == QProcess::NormalExit)
            run.exitCode = process.exitCode();
        return run;
    }

    // The tool's full path, or an empty text when it is not installed.
    static QString find(const QString &name) { return QStandardPaths::findExecutable(name); }
};
