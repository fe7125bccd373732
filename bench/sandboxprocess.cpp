/*
 * Launches the sandbox program as a child process, learns from the first line of its standard
 * output which port it listens on, and builds the service address from that. The port counts only
 * after start() has returned true. stop() sets it back to 0, and the destructor as well as every
 * failure after the launch goes through it.
 */
#include "sandboxprocess.h"

#include <QDeadlineTimer>
#include <QFileInfo>

SandboxProcess::~SandboxProcess()
{
    stop();
}

QString SandboxProcess::binary()
{
    return QString::fromUtf8(OVIK_SANDBOX_BINARY);
}

QString SandboxProcess::caFile()
{
    return QString::fromUtf8(OVIK_SANDBOX_CA_FILE);
}

bool SandboxProcess::start(const QString &dataFolder, const QStringList &extraArguments)
{
    if (!QFileInfo(binary()).isExecutable()) {
        m_error = QStringLiteral("ovik-sandbox is not built: ") + binary();
        return false;
    }
    m_process.setProgram(binary());
    // Port 0 leaves the choice to the child, so the real port has to be read back below.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                       QStringLiteral("--data"), dataFolder} +
                           extraArguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    // One deadline spans all rounds of the loop, since waitForReadyRead() may return with only
    // part of a line.
    QDeadlineTimer deadline(30000);
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired() ||
            !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = QStringLiteral("ovik-sandbox did not report its port: ") +
                      QString::fromLocal8Bit(m_process.readAllStandardError());
            stop();
            return false;
        }
    }
    bool ok = false;
    const uint port = QString::fromLatin1(m_process.readLine()).trimmed().toUInt(&ok);
    // A number such as 70000 parses well but would be cut to 4464 by the 16-bit cast below.
    if (!ok || port == 0 || port > 65535) {
        m_error = QStringLiteral("ovik-sandbox reported no port");
        stop();
        return false;
    }
    m_port = quint16(port);
    return true;
}

void SandboxProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The child gets 10 s to end by itself before it is killed.
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    m_port = 0;
}

QUrl SandboxProcess::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(QStringLiteral("/ovik/"));
    return url;
}
