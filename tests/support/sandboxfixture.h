#pragma once
// Starts a real ovik-sandbox for an integration test and talks to it: the
// command channel over HTTPS, the web pages, and the sandbox's test-only control
// interface (forced answers, request log, replies, account flags).
//
// Use:
//     SandboxFixture sandbox;
//     QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
//     client.setBaseUrl(sandbox.baseUrl());          // https://127.0.0.1:<port>/ovik/
//     client.setCaCertificates(sandbox.caCertificates());
//     sandbox.forceAnswer(QStringLiteral("send_sms"), QStringLiteral("E_MAIL"));
//     ... run the flow ...
//     QCOMPARE(sandbox.requests().last().command, QStringLiteral("get_balance"));
//
// start() runs OVIK_SANDBOX_BINARY with --port 0 --test-control and a fresh
// QTemporaryDir as --data, and returns once the sandbox has printed the port it
// listens on (at most 10 s). Every fresh data folder holds the demo account
// (demoLogin / demoPassword, see the constants below). stop() and the
// destructor end the process.
//
// Every helper is synchronous: it runs a local QEventLoop until its request has
// finished, bounded by a timeout, so it can be called from any test function of
// a QCoreApplication. Helpers return false / -1 / an empty value when the
// sandbox is not running, did not answer in time or refused the request;
// errorString() then says why.
//
// Forced answers are queued per command and used up one per request, in order;
// "*" as the command matches any command. Note that Qt's HTTP stack (6.4) sends
// a request up to four times when its connection closes before any answer, so a
// client built on QNetworkAccessManager sees a dropped connection only when the
// drop is forced four times (forceDrop's default); each attempt is one entry of
// requests().

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QProcess;
class QTemporaryDir;

class SandboxFixture
{
public:
    // The demo account of a fresh data folder (sandbox/demoseed.cpp).
    static constexpr const char *demoLogin = "demo";
    static constexpr const char *demoPassword = "demo";
    static constexpr qint64 demoAccountId = 1;
    static constexpr qint64 demoSmsBalance = 500;
    static constexpr int usCountryId = 183;

    // One command request as the sandbox received it.
    struct LoggedRequest {
        QString command;
        QByteArray body; // raw bytes
    };

    // The outcome of one HTTP request.
    struct HttpResult {
        bool finished = false; // false: timed out (and aborted)
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0; // HTTP status, 0 when there was no answer
        QByteArray contentType;
        QByteArray body;
    };

    // A session opened with "login".
    struct Session {
        QByteArray code;     // the login's result code
        QByteArray id;       // the account id (data line 1) on "E_OK"
        QByteArray sequence; // the token sent
        bool isValid() const { return code == "E_OK"; }
    };

    // Account fields of the control interface; unset fields stay as they are.
    struct AccountFields {
        std::optional<bool> suspended;
        std::optional<bool> plus;
        std::optional<bool> replyService;
        std::optional<bool> massSending;
        std::optional<bool> singleRecipient;
        std::optional<qint64> recipientLimit;
        std::optional<qint64> smsBalance;
        std::optional<qint64> broadcastCount;
        std::optional<bool> forwardReplies;
        std::optional<QString> repliesNumber;
        std::optional<bool> incomingAll;
        std::optional<bool> emailOnResponse;
        std::optional<QString> password;
    };

    using Pairs = QList<std::pair<QByteArray, QByteArray>>;

    SandboxFixture();
    ~SandboxFixture();
    SandboxFixture(const SandboxFixture &) = delete;
    SandboxFixture &operator=(const SandboxFixture &) = delete;

    // Starts a sandbox in a fresh data folder; extraArgs are appended to
    // --port 0 --test-control --data <folder> (e.g. --newest-version 2.0).
    // A running sandbox of this fixture is stopped first.
    bool start(const QStringList &extraArgs = {});
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }
    // What the sandbox printed (stdout, then stderr), for failure messages.
    QByteArray output() const;

    quint16 port() const { return m_port; }
    QUrl baseUrl() const; // https://127.0.0.1:<port>/ovik/
    QUrl webUrl() const;  // https://127.0.0.1:<port>
    QString caFile() const;
    QString dataDir() const;
    QList<QSslCertificate> caCertificates() const;
    // The default configuration plus the sandbox's CA.
    QSslConfiguration sslConfiguration() const;

    // --- command channel --------------------------------------------------
    // A body as the client writes it: key=Base64(value) joined by "&"; values are
    // the 8-bit bytes the client would send.
    static QByteArray commandBody(const Pairs &pairs);
    // The answer split at CR LF (the first entry is the result code).
    static QList<QByteArray> answerLines(const QByteArray &answer);
    // POSTs a raw body to <baseUrl><command>.php.
    HttpResult postCommand(const QString &command, const QByteArray &body, int timeoutMs = 10000);
    // The same, returning only the answer bytes (empty on any failure).
    QByteArray post(const QString &command, const QByteArray &body);
    // "login" with a fresh random token (or the given one) and version 1.0.0.0.
    Session signIn(const QString &login, const QString &password, const QByteArray &sequence = {});
    // A command carrying "id" and "sequence" of the session, then the pairs.
    QByteArray send(const Session &session, const QString &command, const Pairs &pairs = {});
    // A token like the client's: 32 characters from A-Z and a-f.
    static QByteArray randomToken();
    // GET of a web page or file, path starting with "/".
    HttpResult get(const QString &pathAndQuery, int timeoutMs = 10000);
    // POST of an ordinary percent-encoded form to a web page.
    HttpResult postForm(const QString &path, const QList<std::pair<QString, QString>> &fields);

    // --- control interface ------------------------------------------------
    // The next `times` requests of the command get this code and data lines, after
    // delayMs.
    bool forceAnswer(const QString &command, const QString &code, const QStringList &lines = {},
                     int times = 1, int delayMs = 0);
    // HTTP status with an HTML body (the sandbox's own error page when empty).
    bool forceHttpError(const QString &command, int status, const QByteArray &htmlBody = {},
                        int times = 1);
    // HTTP 200 with an empty body.
    bool forceEmptyBody(const QString &command, int times = 1);
    // The real answer, after ms milliseconds; other requests are served meanwhile.
    bool forceDelay(const QString &command, int ms, int times = 1);
    // The connection is closed without an answer (see the note on resends above).
    bool forceDrop(const QString &command, int times = 4);
    // The code and lines, chunk bytes at a time with intervalMs between the pieces.
    bool forceDrip(const QString &command, const QString &code, const QStringList &lines, int chunk,
                   int intervalMs, int times = 1);
    // The code and lines announced whole, the connection closed after cutAfter bytes.
    bool forceCut(const QString &command, const QString &code, const QStringList &lines,
                  qint64 cutAfter, int times = 1);
    // The code, then line over and over, bytes in all (made as it is sent).
    bool forceHuge(const QString &command, const QString &code, const QString &line, qint64 bytes,
                   int times = 1);
    bool clearForced();

    // Every command request received since the start or the last clearRequests(),
    // in order of arrival; with a command name, only that command's.
    QList<LoggedRequest> requests(const QString &command = {});
    bool clearRequests();

    // Stores a reply from a contact of the account; time in unix seconds, -1: now.
    // Returns the reply id, or -1.
    qint64 queueReply(const QString &login, qint64 contactId, const QString &text,
                      qint64 time = -1);
    // The same through the "ovik-sandbox reply" subcommand (a second process on
    // the same data folder). Returns the reply id, or -1.
    qint64 replyViaCommandLine(const QString &login, qint64 contactId, const QString &text);
    bool setAccount(const QString &login, const AccountFields &fields);
    // Returns the new account's id, or -1 (e.g. the login is taken).
    qint64 createAccount(const QString &login, const QString &password,
                         const AccountFields &fields = {});
    // The account as the control interface reports it: id, login, suspended,
    // plus, reply_service, mass_sending, single_recipient, recipient_limit,
    // sms_balance, broadcast_count, forward_replies, replies_number,
    // incoming_all, email_on_response, session_token. Empty when unknown.
    QJsonObject account(const QString &login);
    // Stored messages: {id, contact_id, phone, text, parts, time} in order.
    QJsonArray sentMessages(const QString &login);
    // Stored replies: {id, contact_id, time, text, handed_out} oldest first.
    QJsonArray replies(const QString &login);

private:
    HttpResult request(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                       const QByteArray &contentType, int timeoutMs);
    QJsonObject control(const QByteArray &verb, const QString &path,
                        const QList<std::pair<QString, QString>> &fields);
    bool force(const QList<std::pair<QString, QString>> &fields);
    static void addAccountFields(QList<std::pair<QString, QString>> &fields,
                                 const AccountFields &account);

    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QByteArray m_stdout;
    QByteArray m_stderr;
    quint16 m_port = 0;
    QString m_error;
};
