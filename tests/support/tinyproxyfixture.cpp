/*
 * Runs a tinyproxy process for a test: start() picks a port, writes the configuration into the
 * temporary folder, launches the program and polls the port until a connection succeeds. The log
 * goes to the same folder, where log() reads it back. stop() ends the process, and the destructor
 * calls it too.
 */
#include "support/tinyproxyfixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

quint16 freePort()
{
    QTcpServer server;
    // Port 0 lets the system pick an unused port. The listener closes on return, which leaves the
    // number free for tinyproxy to bind.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

} // namespace

TinyproxyFixture::~TinyproxyFixture()
{
    stop();
}

bool TinyproxyFixture::start(const QString &user, const QString &password)
{
    const QString binary = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (binary.isEmpty() || !m_dir.isValid())
        return false;
    m_port = freePort();
    if (m_port == 0)
        return false;

    const QString config = m_dir.filePath(QStringLiteral("tinyproxy.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The port is filled in first; the three-argument arg() then replaces %2 to %4 in one pass, so
    // a percent sign in the user or password is not taken for a placeholder.
    const QString text = QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                        "Allow 127.0.0.1\nLogLevel Connect\nLogFile \"%2\"\n"
                                        "BasicAuth %3 %4\n")
                             .arg(m_port)
                             .arg(m_dir.filePath(QStringLiteral("tinyproxy.log")), user, password);
    file.write(text.toUtf8());
    file.close();

    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -d keeps tinyproxy in the foreground, so m_process stays the proxy itself and state() and
    // terminate() act on it.
    m_process.start(binary, {QStringLiteral("-d"), QStringLiteral("-c"), config});
    if (!m_process.waitForStarted(5000))
        return false;

    // tinyproxy says nothing when it is ready: wait until its port answers.
    QDeadlineTimer deadline(10000);
    // Ends early when the process exits, for instance over its configuration, instead of using up
    // the ten seconds.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void TinyproxyFixture::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QByteArray TinyproxyFixture::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("tinyproxy.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
