#pragma once
// Runs ovik-sandbox on a given data folder for the benchmarks: started on a free
// port of the loopback, stopped when this goes.

#include <QProcess>
#include <QString>
#include <QUrl>

class SandboxProcess
{
public:
    SandboxProcess() = default;
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess &) = delete;
    SandboxProcess &operator=(const SandboxProcess &) = delete;

    // Starts the sandbox on dataFolder (extra arguments after it); false, with the
    // reason in errorString(), when it did not report its port within 30 s.
    bool start(const QString &dataFolder, const QStringList &extraArguments = {});
    void stop();

    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    QString errorString() const { return m_error; }

    static QString binary();
    static QString caFile();

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
