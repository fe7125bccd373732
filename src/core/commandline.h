#pragma once
// The program's command line: answers --help and --version and refuses what the program
// does not take, before anything else of the program starts. Qt's own options (-platform,
// -style, ...) are left for Qt.

#include <QString>
#include <QStringList>

#include <optional>

class CommandLine
{
public:
    // Exit code for a command line the program does not understand, as command-line tools
    // use it.
    static constexpr int usageError = 2;

    // Decides on the arguments, the program's path first.
    explicit CommandLine(const QStringList &arguments);

    // True when the program is to start; otherwise the texts below are printed and the
    // process ends with exitCode().
    bool startsProgram() const { return m_startsProgram; }
    int exitCode() const { return m_exitCode; }
    QString standardOutput() const { return m_output; }
    QString standardError() const { return m_error; }

    // Reads the process's arguments and prints the answer. Returns the exit code when the
    // process is to end without starting the program.
    static std::optional<int> answer(int argc, char **argv);

private:
    bool m_startsProgram = true;
    int m_exitCode = 0;
    QString m_output;
    QString m_error;
};
