#include "protocol/commandchannel.h"

#include "core/backgroundwork.h"
#include "core/buildconfig.h"
#include "core/session.h"
#include "core/waithook.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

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

void CommandChannel::readAnswer(QNetworkReply *reply, QueueProcessorCommand &command)
{
    // Whatever body came back is the answer, whatever the HTTP status; only a
    // request that got no HTTP answer at all counts as undelivered.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered) {
        command.result = QString::fromLatin1(command.parameters);
        command.lines.clear();
        return;
    }
    // A big answer (the address book of a large account) is cut into lines on a
    // worker thread while events go on.
    constexpr qsizetype BackgroundBytes = qsizetype(512) * 1024;
    const QByteArray body = reply->readAll();
    QStringList lines = body.size() < BackgroundBytes
                            ? SplitAnswerLines(body)
                            : RunInBackground([body] { return SplitAnswerLines(body); });
    command.result = lines.isEmpty() ? QString() : lines.takeFirst();
    command.lines = lines;
}

void CommandChannel::ProcessCommand(QueueProcessorCommand &command)
{
    m_session.CommandBusy = true;
    ++m_inFlight;
    command.result.clear();
    command.lines.clear();

    QNetworkReply *reply = post(command);
    WaitHook::waiting();
    if (!reply->isFinished()) {
        // Each command waits in its own loop: a command started from a timer while
        // this one waits runs its own loop to the end, and a finish of this reply
        // meanwhile makes this loop end as soon as control is back here.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    readAnswer(reply, command);
    reply->deleteLater();

    if (--m_inFlight == 0)
        m_session.CommandBusy = false;
}

QStringList SplitAnswerLines(QByteArrayView utf8)
{
    // Line ends are plain ASCII bytes that never occur inside a UTF-8 sequence, so
    // cutting the bytes first and decoding each line gives the same text as decoding
    // the whole, without making the whole answer into one big text first. Counting
    // the breaks first makes the list once at its final size.
    const char *const begin = utf8.data();
    const char *const end = begin + utf8.size();
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    QStringList lines;
    lines.reserve(std::count_if(begin, end, isBreak) + 1);
    const char *start = begin;
    for (const char *at = std::find_if(start, end, isBreak); at != end;
         at = std::find_if(start, end, isBreak)) {
        lines.append(QString::fromUtf8(start, at - start));
        if (*at == '\r' && at + 1 != end && at[1] == '\n')
            ++at;
        start = at + 1;
    }
    if (start != end)
        lines.append(QString::fromUtf8(start, end - start));
    return lines;
}
