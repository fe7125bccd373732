#pragma once
// Downloads one banner image: an HTTP GET without proxy on the calling thread's event
// loop, given up after a time-out or once the image grows beyond a cap. Reports once.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class BannerReceiver : public QObject
{
    Q_OBJECT

public:
    struct Config {
        int timeoutMs = 30000;  // the whole download, from start to last byte
        qsizetype maxBytes = 0; // a larger image fails
        QString trustedHost;    // the service host, whose extra CA is trusted
        QList<QSslCertificate> extraCa;
    };

    BannerReceiver(QNetworkAccessManager &network, QUrl url, Config config,
                   QObject *parent = nullptr);
    ~BannerReceiver() override;

    QUrl url() const { return m_url; }
    // Starts the download. An address that is not http or https fails at once.
    void start();

signals:
    // The download is over: the image on success, ok false otherwise.
    void done(bool ok, const QByteArray &data);

private:
    void readAvailable();
    void finish(bool ok);
    void abandon();

    QNetworkAccessManager &m_network;
    QUrl m_url;
    Config m_config;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_data;
    bool m_done = false;
};
