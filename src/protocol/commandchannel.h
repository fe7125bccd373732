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
        // However the service drips its answer, a command fails as a lost connection
        // this long after it was sent; "get_contacts" of a large address book gets
        // the longer one (see deadlineFor).
        int commandDeadlineMs = 60000;
        int largeCommandDeadlineMs = 300000;
        // An answer longer than this fails as a lost connection and is not kept:
        // four times the answer of a million contacts (some 40 MB).
        qint64 maxAnswerBytes = qint64(160) * 1024 * 1024;
    };

    CommandChannel(Session &session, Config config, QObject *parent = nullptr);
    ~CommandChannel() override;

    // Performs the command and returns when its answer (or the failure) is in:
    // result and lines are then filled. A request that could not be delivered leaves
    // result equal to the request body and no lines; so does a lost connection: an
    // answer cut short, one past its deadline, one longer than maxAnswerBytes, and a
    // command cancelled.
    void ProcessCommand(QueueProcessorCommand &command);

    // The whole time a command of this name may take.
    int deadlineFor(const QString &commandName) const;

    // Every command waiting now fails as a lost connection (its ProcessCommand
    // returns as soon as control is back in its loop): the busy window's Cancel.
    void CancelCommands();
    // CancelCommands, and every later command fails the same way at once: the
    // program is ending.
    void Close();
    bool closed() const { return m_closed; }

    const Config &config() const { return m_config; }
    // The CA certificates trusted for the service host: extraCa and extraCaPem's.
    const QList<QSslCertificate> &trustedCa();
    // The configured extra CA plus the built-in one of this build.
    static QList<QSslCertificate> builtInCa();

private:
    // One command waiting for its answer.
    struct Waiting {
        QNetworkReply *reply = nullptr;
        QByteArray body;
        bool lost = false; // cancelled, past its deadline or too long
    };

    QNetworkReply *post(const QueueProcessorCommand &command);
    void receive(Waiting &waiting);
    static void readAnswer(const Waiting &waiting, QueueProcessorCommand &command);

    Session &m_session;
    Config m_config;
    QNetworkAccessManager *m_network = nullptr; // made with the first request
    int m_inFlight = 0;
    QList<Waiting *> m_waiting;
    bool m_closed = false;
};

// Cuts a UTF-8 answer into lines at CR LF, CR or LF; a break at the very end makes
// no extra empty line.
QStringList SplitAnswerLines(QByteArrayView utf8);
