/*
 * Runs the sandbox server as a child process and talks to it over HTTPS. A successful start() is
 * needed before the network helpers work: it makes the data folder, launches the process, waits
 * for its port and creates the network manager. The command, page and control helpers all end in
 * request(), which waits in a local event loop; control() adds the JSON check on which the
 * forcing, log and account helpers rely. replyViaCommandLine() instead runs a second process on
 * the same data folder. They share m_error, which is cleared by start() alone, so read it right
 * after a failed call.
 */
#include "support/sandboxfixture.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <climits>

#ifndef OVIK_SANDBOX_BINARY
// The build can define both macros; the fallbacks let this file compile without them, so a missing
// binary shows up as a failed start() instead of a compile error.
#define OVIK_SANDBOX_BINARY ""
#endif
#ifndef OVIK_SANDBOX_CA_FILE
#define OVIK_SANDBOX_CA_FILE ""
#endif

namespace {

// Bounds launching the process and waiting for its port together, and also the run of the reply
// subcommand.
constexpr int startTimeoutMs = 10000;
// Applied once after terminate() and again after kill(), so stop() can block for up to 2 x 5000
// ms.
constexpr int stopTimeoutMs = 5000;
constexpr int controlTimeoutMs = 10000;

// Flags travel as "1" and "0", so a flag that is set to false still sends a field, unlike one that
// is unset.
QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Ordinary form encoding: every byte outside the unreserved set is escaped, so
// "+" stays a plus (QUrlQuery would leave it raw and the server would read a blank).
QByteArray formEncode(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Both sides are escaped, so a "&" or "=" inside a value cannot split the pair: key "text"
        // with value "a b+c" gives "text=a%20b%2Bc".
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

SandboxFixture::SandboxFixture() = default;

// Ends the process before the members are destroyed, so the data folder is not removed while the
// sandbox still uses it.
SandboxFixture::~SandboxFixture()
{
    stop();
}

// Each failure path leaves m_port at 0 and m_network null, so isRunning() is false and later
// requests are refused. The steps depend on their order: the old process must be gone before its
// folder is replaced, and the port must be read before requests can be addressed.
bool SandboxFixture::start(const QStringList &extraArgs)
{
    // Comes before the clearing below because stop() appends the old process's last output to the
    // buffers.
    stop();
    m_error.clear();
    m_stdout.clear();
    m_stderr.clear();
    const QString binary = QString::fromUtf8(OVIK_SANDBOX_BINARY);
    if (binary.isEmpty() || !QFileInfo(binary).isExecutable()) {
        m_error =
            QStringLiteral("ovik-sandbox is not built (OVIK_SANDBOX_BINARY: \"%1\")").arg(binary);
        return false;
    }
    // Replacing the pointer deletes the previous run's folder, so nothing stored there carries
    // over to the new run.
    m_dataDir = std::make_unique<QTemporaryDir>();
    if (!m_dataDir->isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dataDir->errorString();
        return false;
    }

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(binary);
    // Port 0 lets the system pick a free port, so several sandboxes can run side by side; the
    // number chosen is read from stdout below.
    m_process->setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                        QStringLiteral("--test-control"), QStringLiteral("--data"),
                                        m_dataDir->path()} +
                            extraArgs);
    m_process->start();
    // Started before waitForStarted(), so the time spent launching is taken off the wait for the
    // port: after a 2 s launch about 8 s remain.
    QDeadlineTimer deadline(startTimeoutMs);
    if (!m_process->waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("ovik-sandbox did not start: ") + m_process->errorString();
        m_process.reset();
        return false;
    }
    // The first line of stdout is the port, printed once the server listens.
    while (!m_process->canReadLine()) {
        // Without the state check, a sandbox that exits at once would hold the test until the
        // deadline.
        if (m_process->state() == QProcess::NotRunning || deadline.hasExpired())
            break;
        // The lower bound of 1 covers a deadline that runs out between the check above and this
        // call. A negative value must not get through, as QProcess takes -1 as "wait forever".
        m_process->waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, INT_MAX)));
    }
    bool ok = false;
    const QByteArray line =
        m_process->canReadLine() ? m_process->readLine().trimmed() : QByteArray();
    // An empty line, as after a timeout or an early exit, fails to parse and leaves ok false, so
    // the check below covers a missing line as well as a malformed one.
    const uint port = line.toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        // The line has already been taken out of the process's buffer, so it is put back in front
        // of the rest. Both streams are collected before the message is built, as it quotes
        // output().
        m_stdout += line + m_process->readAllStandardOutput();
        m_stderr += m_process->readAllStandardError();
        m_error = QStringLiteral("ovik-sandbox reported no port within %1 ms: %2")
                      .arg(startTimeoutMs)
                      .arg(QString::fromUtf8(output()));
        stop();
        return false;
    }
    m_port = static_cast<quint16>(port);
    // trimmed() removed the line ending, so it is added again to keep the port line apart from
    // later output.
    m_stdout += line + '\n';
    // The process is also the context object of both connections, so they vanish with it and the
    // lambdas cannot run on a deleted process. They fire while events are processed, which
    // includes the local loop in request().
    QProcess *process = m_process.get();
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [this, process] { m_stdout += process->readAllStandardOutput(); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [this, process] { m_stderr += process->readAllStandardError(); });
    m_network = std::make_unique<QNetworkAccessManager>();
    return true;
}

// Can be called repeatedly or before any start(). The data folder and the collected output are
// kept, so dataDir(), output() and replyViaCommandLine() still have them afterwards.
void SandboxFixture::stop()
{
    // Goes first so that the client side's connections are closed before the server is asked to
    // end.
    m_network.reset();
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            // Asks politely first, which gives the sandbox a chance to shut down in order; kill()
            // follows only if it has not ended in time.
            m_process->terminate();
            if (!m_process->waitForFinished(stopTimeoutMs)) {
                m_process->kill();
                m_process->waitForFinished(stopTimeoutMs);
            }
        }
        // Fetches what the readyRead handlers have not yet taken; resetting the process would
        // discard it.
        m_stdout += m_process->readAllStandardOutput();
        m_stderr += m_process->readAllStandardError();
        m_process.reset();
    }
    m_port = 0;
}

// The port is part of the test because the process already runs while start() is still waiting for
// it, and no URL is usable until then.
bool SandboxFixture::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running && m_port != 0;
}

// The two streams are joined one after the other, so the order in which lines were printed across
// them is lost.
QByteArray SandboxFixture::output() const
{
    return m_stdout + m_stderr;
}

QUrl SandboxFixture::webUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

// The trailing slash matters: postCommand() appends the command name straight to this path.
QUrl SandboxFixture::baseUrl() const
{
    QUrl url = webUrl();
    url.setPath(QStringLiteral("/ovik/"));
    return url;
}

QString SandboxFixture::caFile() const
{
    return QString::fromUtf8(OVIK_SANDBOX_CA_FILE);
}

// Stays valid after stop(), until the next start() replaces the folder or the fixture is
// destroyed. Empty before the first start().
QString SandboxFixture::dataDir() const
{
    return m_dataDir ? m_dataDir->path() : QString();
}

QList<QSslCertificate> SandboxFixture::caCertificates() const
{
    return QSslCertificate::fromPath(caFile(), QSsl::Pem);
}

// Works on a copy of the default configuration, so the extra CA applies to requests made with it
// and not to the whole test process.
QSslConfiguration SandboxFixture::sslConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(caCertificates());
    return config;
}

// Values are not percent-encoded, so Base64's "+", "/" and "=" go out raw: login "demo" becomes
// "login=ZGVtbw==". Keys are written as given and must not contain "&" or "=".
QByteArray SandboxFixture::commandBody(const Pairs &pairs)
{
    QByteArray body;
    for (const auto &[key, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += key + '=' + value.toBase64();
    }
    return body;
}

// "E_OK\r\n12\r\n" splits into "E_OK\r", "12\r" and "", and ends up as "E_OK" and "12". An empty
// line in the middle stays, so the positions of data lines hold.
QList<QByteArray> SandboxFixture::answerLines(const QByteArray &answer)
{
    // As the client cuts answers: at CR LF (or a lone LF), no empty line at the end.
    QList<QByteArray> lines;
    if (answer.isEmpty())
        return lines;
    for (QByteArray line : answer.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    // Drops just the one empty piece that split() yields after the final newline; an empty data
    // line before it is kept.
    if (answer.endsWith('\n'))
        lines.removeLast();
    return lines;
}

QByteArray SandboxFixture::randomToken()
{
    // 26 capitals and 6 small letters make 32 characters, matching bounded(32), which yields 0 to
    // 31 and so never reaches the terminating zero.
    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    QByteArray token;
    for (int i = 0; i < 32; ++i)
        token += table[QRandomGenerator::global()->bounded(32)];
    return token;
}

// Sends one request and blocks until it finishes or timeoutMs passes. An HTTP error status counts
// as finished and leaves m_error alone, so callers must look at status; m_error is set for a
// timeout, a failed connection or a sandbox that is not running.
SandboxFixture::HttpResult SandboxFixture::request(const QByteArray &verb, const QUrl &url,
                                                   const QByteArray &body,
                                                   const QByteArray &contentType, int timeoutMs)
{
    HttpResult result;
    if (!isRunning() || !m_network) {
        m_error = QStringLiteral("the sandbox is not running");
        return result;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(sslConfiguration());
    // Keeps the exchange on HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // The quit signals do nothing unless the loop is running, so a reply that has already finished
    // must not enter it; it would sit there until the timer fires.
    if (!reply->isFinished())
        loop.exec();
    result.finished = reply->isFinished();
    if (!result.finished) {
        // abort() emits finished(), so the loop is disconnected first. After the abort, error
        // holds the cancellation while finished stays false, which is how callers recognise a
        // timeout.
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        m_error = QStringLiteral("no answer from the sandbox within %1 ms").arg(timeoutMs);
    }
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.body = reply->readAll();
    // Status 0 means that no HTTP answer came at all. For a 404, say, Qt also reports an error,
    // but the status already tells the caller what happened.
    if (result.finished && result.error != QNetworkReply::NoError && result.status == 0)
        m_error = reply->errorString();
    // The reply is released later by the event loop, since deleting it directly is discouraged
    // while its own signals may still be in progress.
    reply->deleteLater();
    return result;
}

// The command name becomes a file name: "login" is posted to /ovik/login.php.
SandboxFixture::HttpResult SandboxFixture::postCommand(const QString &command,
                                                       const QByteArray &body, int timeoutMs)
{
    QUrl url = baseUrl();
    url.setPath(url.path() + command + QStringLiteral(".php"));
    return request("POST", url, body, "application/x-www-form-urlencoded", timeoutMs);
}

QByteArray SandboxFixture::post(const QString &command, const QByteArray &body)
{
    return postCommand(command, body).body;
}

// Never fails outright: with no answer at all, value(0) gives an empty code, so isValid() is false
// and id stays empty. The token is stored in the session because send() has to repeat it.
SandboxFixture::Session SandboxFixture::signIn(const QString &login, const QString &password,
                                               const QByteArray &sequence)
{
    Session session;
    session.sequence = sequence.isEmpty() ? randomToken() : sequence;
    const QList<QByteArray> lines =
        answerLines(post(QStringLiteral("login"), commandBody({{"login", login.toUtf8()},
                                                               {"password", password.toUtf8()},
                                                               {"sequence", session.sequence},
                                                               {"version", "1.0.0.0"}})));
    session.code = lines.value(0);
    if (session.isValid())
        session.id = lines.value(1);
    return session;
}

// The session's pairs are put in front, so the caller's pairs must not repeat "id" or "sequence".
QByteArray SandboxFixture::send(const Session &session, const QString &command, const Pairs &pairs)
{
    return post(command,
                commandBody(Pairs{{"id", session.id}, {"sequence", session.sequence}} + pairs));
}

SandboxFixture::HttpResult SandboxFixture::get(const QString &pathAndQuery, int timeoutMs)
{
    // resolved() keeps a query in the argument as a query; setPath() would escape its "?" as part
    // of the path.
    const QUrl url = webUrl().resolved(QUrl(pathAndQuery));
    return request("GET", url, {}, {}, timeoutMs);
}

SandboxFixture::HttpResult
SandboxFixture::postForm(const QString &path, const QList<std::pair<QString, QString>> &fields)
{
    const QUrl url = webUrl().resolved(QUrl(path));
    return request("POST", url, formEncode(fields), "application/x-www-form-urlencoded",
                   controlTimeoutMs);
}

// Returns the answer object if its "ok" is true, else an empty one. A successful answer holds at
// least "ok" and is never empty, which is why callers can use isEmpty() as their failure test.
QJsonObject SandboxFixture::control(const QByteArray &verb, const QString &path,
                                    const QList<std::pair<QString, QString>> &fields)
{
    QUrl url = webUrl();
    url.setPath(QStringLiteral("/control/") + path);
    HttpResult result;
    if (verb == "GET") {
        // The fields are already escaped, so the query is parsed strictly, with no attempt to
        // repair it.
        url.setQuery(QString::fromLatin1(formEncode(fields)), QUrl::StrictMode);
        result = request("GET", url, {}, {}, controlTimeoutMs);
    } else {
        result = request("POST", url, formEncode(fields), "application/x-www-form-urlencoded",
                         controlTimeoutMs);
    }
    // A body that is not JSON, such as an HTML error page or nothing at all, gives an empty object
    // and so takes the failure path below.
    const QJsonObject answer = QJsonDocument::fromJson(result.body).object();
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        // With no HTTP answer, request() has already recorded the cause, which must not be
        // overwritten here.
        if (result.finished && result.status != 0)
            m_error = QStringLiteral("control/%1: HTTP %2 %3")
                          .arg(path)
                          .arg(result.status)
                          .arg(answer.value(QStringLiteral("error")).toString());
        return {};
    }
    return answer;
}

bool SandboxFixture::force(const QList<std::pair<QString, QString>> &fields)
{
    return !control("POST", QStringLiteral("force"), fields).isEmpty();
}

// The lines are sent as repeated "line" fields in order, so {"a", "b"} adds "line=a&line=b". This
// is why the fields are a list of pairs and not a map.
bool SandboxFixture::forceAnswer(const QString &command, const QString &code,
                                 const QStringList &lines, int times, int delayMs)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("command"), command},
        {QStringLiteral("action"), QStringLiteral("answer")},
        {QStringLiteral("code"), code},
        {QStringLiteral("times"), QString::number(times)},
        {QStringLiteral("delay_ms"), QString::number(delayMs)}};
    for (const QString &line : lines)
        fields.append({QStringLiteral("line"), line});
    return force(fields);
}

// The body passes through QString, so it must be valid UTF-8; other bytes would arrive as
// replacement characters.
bool SandboxFixture::forceHttpError(const QString &command, int status, const QByteArray &htmlBody,
                                    int times)
{
    return force({{QStringLiteral("command"), command},
                  {QStringLiteral("action"), QStringLiteral("http")},
                  {QStringLiteral("status"), QString::number(status)},
                  {QStringLiteral("body"), QString::fromUtf8(htmlBody)},
                  {QStringLiteral("times"), QString::number(times)}});
}

bool SandboxFixture::forceEmptyBody(const QString &command, int times)
{
    return force({{QStringLiteral("command"), command},
                  {QStringLiteral("action"), QStringLiteral("empty")},
                  {QStringLiteral("times"), QString::number(times)}});
}

// Uses the action "pass" with a delay, where forceAnswer() pairs its delay with a code and lines
// of its own.
bool SandboxFixture::forceDelay(const QString &command, int ms, int times)
{
    return force({{QStringLiteral("command"), command},
                  {QStringLiteral("action"), QStringLiteral("pass")},
                  {QStringLiteral("delay_ms"), QString::number(ms)},
                  {QStringLiteral("times"), QString::number(times)}});
}

bool SandboxFixture::forceDrop(const QString &command, int times)
{
    return force({{QStringLiteral("command"), command},
                  {QStringLiteral("action"), QStringLiteral("drop")},
                  {QStringLiteral("times"), QString::number(times)}});
}

bool SandboxFixture::forceDrip(const QString &command, const QString &code,
                               const QStringList &lines, int chunk, int intervalMs, int times)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("command"), command},
        {QStringLiteral("action"), QStringLiteral("drip")},
        {QStringLiteral("code"), code},
        {QStringLiteral("chunk"), QString::number(chunk)},
        {QStringLiteral("interval_ms"), QString::number(intervalMs)},
        {QStringLiteral("times"), QString::number(times)}};
    for (const QString &line : lines)
        fields.append({QStringLiteral("line"), line});
    return force(fields);
}

bool SandboxFixture::forceCut(const QString &command, const QString &code, const QStringList &lines,
                              qint64 cutAfter, int times)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("command"), command},
        {QStringLiteral("action"), QStringLiteral("cut")},
        {QStringLiteral("code"), code},
        {QStringLiteral("cut_after"), QString::number(cutAfter)},
        {QStringLiteral("times"), QString::number(times)}};
    for (const QString &line : lines)
        fields.append({QStringLiteral("line"), line});
    return force(fields);
}

bool SandboxFixture::forceHuge(const QString &command, const QString &code, const QString &line,
                               qint64 bytes, int times)
{
    return force({{QStringLiteral("command"), command},
                  {QStringLiteral("action"), QStringLiteral("huge")},
                  {QStringLiteral("code"), code},
                  {QStringLiteral("line"), line},
                  {QStringLiteral("bytes"), QString::number(bytes)},
                  {QStringLiteral("times"), QString::number(times)}});
}

bool SandboxFixture::clearForced()
{
    return !control("POST", QStringLiteral("clear_forced"), {}).isEmpty();
}

// Fetches the whole log and filters it here, so a command name does not shorten the transfer. An
// empty list can mean a failed call as well as no matching request.
QList<SandboxFixture::LoggedRequest> SandboxFixture::requests(const QString &command)
{
    QList<LoggedRequest> list;
    const QJsonArray entries =
        control("GET", QStringLiteral("requests"), {}).value(QStringLiteral("requests")).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        LoggedRequest request{
            object.value(QStringLiteral("command")).toString(),
            QByteArray::fromBase64(
                object.value(QStringLiteral("body_base64")).toString().toLatin1())};
        if (command.isEmpty() || request.command == command)
            list << request;
    }
    return list;
}

bool SandboxFixture::clearRequests()
{
    return !control("POST", QStringLiteral("clear_requests"), {}).isEmpty();
}

qint64 SandboxFixture::queueReply(const QString &login, qint64 contactId, const QString &text,
                                  qint64 time)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("login"), login},
        {QStringLiteral("contact"), QString::number(contactId)},
        {QStringLiteral("text"), text}};
    // A negative time sends no field, leaving the choice to the sandbox; 0 is sent as a real time.
    if (time >= 0)
        fields.append({QStringLiteral("time"), QString::number(time)});
    const QJsonObject answer = control("POST", QStringLiteral("queue_reply"), fields);
    return answer.isEmpty() ? -1 : answer.value(QStringLiteral("id")).toInteger(-1);
}

qint64 SandboxFixture::replyViaCommandLine(const QString &login, qint64 contactId,
                                           const QString &text)
{
    // Needs the data folder but not a running sandbox, so it also works after stop().
    if (!m_dataDir) {
        m_error = QStringLiteral("no data folder: start() the sandbox first");
        return -1;
    }
    QProcess process;
    // The "--" ends the options, so a text that starts with "-" is not read as one.
    process.start(QString::fromUtf8(OVIK_SANDBOX_BINARY),
                  {QStringLiteral("reply"), QStringLiteral("--data"), m_dataDir->path(),
                   QStringLiteral("--login"), login, QStringLiteral("--contact"),
                   QString::number(contactId), QStringLiteral("--"), text});
    if (!process.waitForFinished(startTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = QStringLiteral("ovik-sandbox reply failed: ") +
                  QString::fromUtf8(process.readAllStandardError());
        // After a timeout the subcommand is still running; it is ended here so that it does not go
        // on writing to the data folder.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(stopTimeoutMs);
        }
        return -1;
    }
    bool ok = false;
    const qint64 id = process.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? id : -1;
}

// Appends a field for each optional that holds a value and nothing for the others, so a default
// AccountFields adds no field.
void SandboxFixture::addAccountFields(QList<std::pair<QString, QString>> &fields,
                                      const AccountFields &a)
{
    const auto flag = [&fields](const char *key, const std::optional<bool> &value) {
        if (value)
            fields.append({QString::fromLatin1(key), flagText(*value)});
    };
    const auto number = [&fields](const char *key, const std::optional<qint64> &value) {
        if (value)
            fields.append({QString::fromLatin1(key), QString::number(*value)});
    };
    flag("suspended", a.suspended);
    flag("plus", a.plus);
    flag("reply_service", a.replyService);
    flag("mass_sending", a.massSending);
    flag("single_recipient", a.singleRecipient);
    number("recipient_limit", a.recipientLimit);
    number("sms_balance", a.smsBalance);
    number("broadcast_count", a.broadcastCount);
    flag("forward_replies", a.forwardReplies);
    if (a.repliesNumber)
        fields.append({QStringLiteral("replies_number"), *a.repliesNumber});
    flag("incoming_all", a.incomingAll);
    flag("email_on_response", a.emailOnResponse);
    if (a.password)
        fields.append({QStringLiteral("password"), *a.password});
}

bool SandboxFixture::setAccount(const QString &login, const AccountFields &fields)
{
    QList<std::pair<QString, QString>> form{{QStringLiteral("login"), login}};
    addAccountFields(form, fields);
    return !control("POST", QStringLiteral("set_account"), form).isEmpty();
}

qint64 SandboxFixture::createAccount(const QString &login, const QString &password,
                                     const AccountFields &fields)
{
    AccountFields rest = fields;
    // The password argument is already in the form, so one in fields is dropped to avoid sending
    // the key twice; the argument wins.
    rest.password.reset();
    QList<std::pair<QString, QString>> form{{QStringLiteral("login"), login},
                                            {QStringLiteral("password"), password}};
    addAccountFields(form, rest);
    const QJsonObject answer = control("POST", QStringLiteral("create_account"), form);
    return answer.isEmpty() ? -1 : answer.value(QStringLiteral("id")).toInteger(-1);
}

// The object is the whole control answer, so it also contains "ok" beside the account's fields.
QJsonObject SandboxFixture::account(const QString &login)
{
    return control("GET", QStringLiteral("account"), {{QStringLiteral("login"), login}});
}

// A failed call gives an empty array, just like an account with no messages.
QJsonArray SandboxFixture::sentMessages(const QString &login)
{
    return control("GET", QStringLiteral("messages"), {{QStringLiteral("login"), login}})
        .value(QStringLiteral("messages"))
        .toArray();
}

QJsonArray SandboxFixture::replies(const QString &login)
{
    return control("GET", QStringLiteral("replies"), {{QStringLiteral("login"), login}})
        .value(QStringLiteral("replies"))
        .toArray();
}
