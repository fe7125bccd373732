/*
 * Fetches one image over HTTP and announces the outcome through done. The deadline, the announced
 * size, the arriving bytes and the end of the reply lead into finish, where m_done lets just the
 * first of them count. start can fail and emit done before it returns, so a caller has to connect
 * first.
 */
#include "bannerreceiver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

BannerReceiver::BannerReceiver(QNetworkAccessManager &network, QUrl url, Config config,
                               QObject *parent)
    : QObject(parent), m_network(network), m_url(std::move(url)), m_config(std::move(config))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
}

// Destroyed in mid-download, the receiver cancels the reply and emits nothing.
BannerReceiver::~BannerReceiver()
{
    abandon();
}

void BannerReceiver::start()
{
    // Only web addresses: a banner answer must not make us read local files or
    // resources.
    const QString scheme = m_url.scheme();
    if (!m_url.isValid() || m_url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        finish(false);
        return;
    }

    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // As for the commands: plain HTTP/1.1, which every banner host speaks.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!m_config.extraCa.isEmpty() && m_url.host() == m_config.trustedHost)
        ssl.addCaCertificates(m_config.extraCa);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);

    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // Without a Content-Length the value is invalid, and the count in readAvailable decides
        // alone.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_config.maxBytes)
            finish(false);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &BannerReceiver::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        // Takes the last bytes first. They can break the cap, and finish then clears m_reply, so
        // m_done is tested before the reply is used again.
        readAvailable();
        if (m_done)
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        finish(m_reply->error() == QNetworkReply::NoError && status >= 200 && status < 300);
    });
    m_deadline.start(m_config.timeoutMs);
}

void BannerReceiver::readAvailable()
{
    if (m_done || !m_reply)
        return;
    // Read as it comes, so the cap holds for what we keep, not only for what the
    // server announced.
    const qint64 available = m_reply->bytesAvailable();
    // Exactly maxBytes still passes: with a cap of 1000 and 900 held, 100 more are kept and 101
    // fail.
    if (m_data.size() + available > m_config.maxBytes) {
        finish(false);
        return;
    }
    m_data += m_reply->read(available);
}

void BannerReceiver::finish(bool ok)
{
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    abandon();
    if (!ok)
        m_data.clear();
    emit done(ok, m_data);
}

void BannerReceiver::abandon()
{
    if (!m_reply)
        return;
    // The member is cleared and the signals are cut before abort, which emits finished at once and
    // would otherwise re-enter this object.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    // Deletion is deferred because this can run inside one of the reply's own signals.
    reply->deleteLater();
}
