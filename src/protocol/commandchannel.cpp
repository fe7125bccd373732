#include "protocol/commandchannel.h"

#include "core/backgroundwork.h"
#include "core/buildconfig.h"
#include "core/logcategories.h"
#include "core/session.h"
#include "core/waithook.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>

CommandChannel::CommandChannel(Session &session, Config config, QObject *parent)
    : QObject(parent), m_session(session), m_config(std::move(config))
{
}

CommandChannel::~CommandChannel() = default;

QList<QSslCertificate> CommandChannel::builtInCa()
{
    return QSslCertificate::fromData(QByteArray(BuildConfig::serviceCaPem), QSsl::Pem);
}

const QList<QSslCertificate> &CommandChannel::trustedCa()
{
    if (!m_config.extraCaPem.isEmpty()) {
        m_config.extraCa += QSslCertificate::fromData(m_config.extraCaPem, QSsl::Pem);
        m_config.extraCaPem.clear();
    }
    return m_config.extraCa;
}

QNetworkReply *CommandChannel::post(const QueueProcessorCommand &command)
{
    // Made with the first command: the sign-in window comes up without it.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        // Proxy credentials come only from the settings; a wrong password is a failed
        // request, never a prompt.
        m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    QUrl url = m_config.baseUrl;
    url.setPath(url.path() + command.name + QStringLiteral(".php"));

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (!m_config.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_config.userAgent);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_config.transferTimeoutMs);

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (url.host() == m_config.baseUrl.host() && !trustedCa().isEmpty())
        ssl.addCaCertificates(trustedCa());
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);

    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (m_config.proxy) {
        const ProxyConfig settings = m_config.proxy();
        if (settings.proxy) {
            bool portOk = false;
            const quint16 port = settings.port.trimmed().toUShort(&portOk);
            // A port that is not a number cannot be reached: aim at port 0, which
            // fails like any other unreachable proxy.
            proxy = QNetworkProxy(QNetworkProxy::HttpProxy, settings.host, portOk ? port : 0);
            if (settings.auth) {
                proxy.setUser(settings.user);
                proxy.setPassword(settings.password);
            }
        }
    }
    // The proxy is part of what a cached connection is kept under, so a changed
    // proxy never reuses a connection made through the old one.
    m_network->setProxy(proxy);

    return m_network->post(request, command.parameters);
}

namespace {

// Errors of the connection itself, as opposed to an HTTP answer with an error
// status (which is still an answer): the body, if any, is not the whole answer.
bool connectionFailed(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code <= 99) || (code >= 101 && code <= 104) ||
           error == QNetworkReply::UnknownProxyError ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// What the log says of a command's result: the code when it is one, never the text
// of anything else (an undelivered request is given back whole, values and all).
QString loggedResult(const QueueProcessorCommand &command)
{
    const QString &result = command.result;
    const bool code = result.size() > 2 && result.size() <= 40 &&
                      result.startsWith(QLatin1String("E_")) &&
                      std::all_of(result.cbegin(), result.cend(), [](QChar c) {
                          return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
                      });
    if (code)
        return result;
    if (command.undelivered())
        return QStringLiteral("no answer (the connection failed, was lost or cancelled)");
    return QStringLiteral("an answer without a result code");
}

} // namespace

int CommandChannel::deadlineFor(const QString &commandName) const
{
    return commandName == QLatin1String("get_contacts") ? m_config.largeCommandDeadlineMs
                                                        : m_config.commandDeadlineMs;
}

void CommandChannel::CancelCommands()
{
    for (Waiting *waiting : std::as_const(m_waiting)) {
        waiting->lost = true;
        if (waiting->reply->isRunning())
            waiting->reply->abort();
    }
}

void CommandChannel::Close()
{
    m_closed = true;
    CancelCommands();
}

void CommandChannel::receive(Waiting &waiting)
{
    if (waiting.lost)
        return;
    QNetworkReply *reply = waiting.reply;
    const qint64 available = reply->bytesAvailable();
    if (waiting.body.size() + available > m_config.maxAnswerBytes) {
        // Too long to be an answer: dropped before it is kept.
        waiting.lost = true;
        waiting.body.clear();
        waiting.body.squeeze();
        reply->abort();
        return;
    }
    waiting.body += reply->read(available);
}

void CommandChannel::readAnswer(const Waiting &waiting, QueueProcessorCommand &command)
{
    // Whatever body came back is the answer, whatever the HTTP status; a request that
    // got no HTTP answer, and one whose answer did not come in whole, is a lost
    // connection.
    QNetworkReply *reply = waiting.reply;
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered || waiting.lost || connectionFailed(reply->error())) {
        command.result = QString::fromLatin1(command.parameters);
        command.lines.clear();
        return;
    }
    // A big answer (the address book of a large account) is cut into lines on a
    // worker thread while events go on.
    constexpr qsizetype BackgroundBytes = qsizetype(512) * 1024;
    const QByteArray &body = waiting.body;
    AnswerLines lines = body.size() < BackgroundBytes
                            ? AnswerLines::fromUtf8(body)
                            : RunInBackground([body] { return AnswerLines::fromUtf8(body); });
    command.result = lines.isEmpty() ? QString() : lines.takeFirst();
    command.lines = std::move(lines);
}

void CommandChannel::ProcessCommand(QueueProcessorCommand &command)
{
    command.result.clear();
    command.lines.clear();
    if (m_closed) {
        command.result = QString::fromLatin1(command.parameters);
        qCDebug(lcProtocol).noquote() << command.name << "refused: the program is ending";
        return;
    }
    QElapsedTimer taken;
    taken.start();
    m_session.CommandBusy = true;
    ++m_inFlight;

    Waiting waiting;
    waiting.reply = post(command);
    m_waiting.append(&waiting);
    QNetworkReply *reply = waiting.reply;
    WaitHook::waiting();
    if (!reply->isFinished()) {
        // Each command waits in its own loop: a command started from a timer while
        // this one waits runs its own loop to the end, and a finish of this reply
        // meanwhile makes this loop end as soon as control is back here.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::readyRead, &loop, [this, &waiting] { receive(waiting); });
        // An answer announced as too long is not waited for.
        connect(reply, &QNetworkReply::metaDataChanged, &loop, [this, &waiting] {
            const QVariant length = waiting.reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_config.maxAnswerBytes) {
                waiting.lost = true;
                waiting.reply->abort();
            }
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, [&waiting] {
            waiting.lost = true;
            waiting.reply->abort();
        });
        deadline.start(deadlineFor(command.name));
        // Cancelled before the loop ran (from a handler of post()'s events).
        if (!waiting.lost && !reply->isFinished())
            loop.exec();
    }
    receive(waiting);
    m_waiting.removeOne(&waiting);
    readAnswer(waiting, command);
    reply->deleteLater();
    if (command.undelivered())
        qCInfo(lcProtocol).noquote()
            << command.name << loggedResult(command) << "after" << taken.elapsed() << "ms";
    else
        qCDebug(lcProtocol).noquote()
            << command.name << loggedResult(command) << "in" << taken.elapsed()
            << "ms, data lines:" << command.lines.size();

    if (--m_inFlight == 0)
        m_session.CommandBusy = false;
}

QStringList SplitAnswerLines(QByteArrayView utf8)
{
    return AnswerLines::fromUtf8(utf8.toByteArray()).toStringList();
}
