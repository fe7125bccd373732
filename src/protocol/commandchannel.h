#pragma once
// Performs server commands: one HTTPS POST per command, waited for on the calling
// (user-interface) thread with a local event loop, so windows keep painting, timers
// keep firing and a command started meanwhile runs to its own end first.

#include "protocol/queueprocessorcommand.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class Session;

class CommandChannel : public QObject
{
    Q_OBJECT
public:
    // The proxy fields as the user set them, read at the start of every request.
    struct ProxyConfig {
        bool proxy = false;
        QString host;
        QString port; // as typed
        bool auth = false;
        QString user;
        QString password;
    };

    struct Config {
        QUrl baseUrl;                   // ends in "/ovik/"
        QList<QSslCertificate> extraCa; // trusted for the service host only
        // More of them as PEM text, read when a request first needs them: reading
        // certificates loads the TLS back end, which the first window can do without.
        QByteArray extraCaPem;
        QString userAgent;                  // "OvikClient/<version>"
        int transferTimeoutMs = 30000;      // a stalled transfer fails after this long
        std::function<ProxyConfig()> proxy; // none: no proxy
    };

    CommandChannel(Session &session, Config config, QObject *parent = nullptr);
    ~CommandChannel() override;

    // Performs the command and returns when its answer (or the failure) is in:
    // result and lines are then filled. A request that could not be delivered leaves
    // result equal to the request body and no lines.
    void ProcessCommand(QueueProcessorCommand &command);

    const Config &config() const { return m_config; }
    // The CA certificates trusted for the service host: extraCa and extraCaPem's.
    const QList<QSslCertificate> &trustedCa();
    // The configured extra CA plus the built-in one of this build.
    static QList<QSslCertificate> builtInCa();

private:
    QNetworkReply *post(const QueueProcessorCommand &command);
    static void readAnswer(QNetworkReply *reply, QueueProcessorCommand &command);

    Session &m_session;
    Config m_config;
    QNetworkAccessManager *m_network = nullptr; // made with the first request
    int m_inFlight = 0;
};

// Cuts a UTF-8 answer into lines at CR LF, CR or LF; a break at the very end makes
// no extra empty line.
QStringList SplitAnswerLines(QByteArrayView utf8);
