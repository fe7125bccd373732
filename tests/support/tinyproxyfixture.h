#pragma once
// Starts a real tinyproxy on a free loopback port, with basic authentication, for
// the tests that send commands through an HTTP proxy.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TinyproxyFixture
{
public:
    ~TinyproxyFixture();

    // Starts the proxy and waits (bounded) until it accepts connections.
    bool start(const QString &user, const QString &password);
    void stop();

    quint16 port() const { return m_port; }
    // The proxy's log, to see which requests went through it.
    QByteArray log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
