#pragma once
// The advertisement banner of ordinary accounts: asks the service for the next banner,
// downloads its image and shows it, falls back to the built-in banner whenever there is
// no banner to show, and opens the banner's address on a click.

#include "banners/bannerreceiver.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class BannerDisplay;
class CommandChannel;
class QNetworkAccessManager;
class Session;
class UserFeedback;

class BannerRotation : public QObject
{
    Q_OBJECT

public:
    struct Config {
        int downloadTimeoutMs = 30000;
        qsizetype maxImageBytes = qsizetype{8} * 1024 * 1024;
    };

    BannerRotation(Session &session, CommandChannel &channel, UserFeedback &feedback,
                   BannerDisplay &display, QObject *parent = nullptr);
    BannerRotation(Session &session, CommandChannel &channel, UserFeedback &feedback,
                   BannerDisplay &display, Config config, QObject *parent = nullptr);
    ~BannerRotation() override;

    // The built-in banner's click address and hint, from the account's extension data.
    void setDefaults(const QString &defaultClickUrl, const QString &defaultHint);

    // Sends "banner" with the id shown now and starts downloading the image of a new
    // banner. A call while the previous one still waits for the service is skipped.
    void RequestBanner();
    // The built-in banner, pointing to defaultClickUrl.
    void ShowBuiltInBanner();
    // A click on the banner: its address in the browser, when it is a web address.
    void ImageBannerClick();

    int bannerId() const { return m_bannerId; }
    QString bannerImageUrl() const { return m_bannerImageUrl; }
    QString bannerClickUrl() const { return m_bannerClickUrl; }
    QString bannerHint() const { return m_bannerHint; }
    QString defaultClickUrl() const { return m_defaultClickUrl; }
    QString defaultHint() const { return m_defaultHint; }
    int downloadsRunning() const { return m_downloads; }

    // The hint over the banner: the hint text, a line break when it is not empty, the
    // click address.
    static QString HintText(const QString &hint, const QString &clickUrl);
    // A banner id is a decimal integer (optionally negative) that fits 32 bits.
    static std::optional<qint32> ParseBannerId(const QString &line);
    // The image of the built-in banner (the resource "BANNER").
    static QByteArray BuiltInBanner();

signals:
    // A download is over and its outcome shown (the banner or the built-in one).
    void downloadHandled();

private:
    // One banner of the service, as its answer gave it.
    struct Banner {
        qint32 id = -1;
        QString imageUrl;
        QString clickUrl;
        QString hint;
    };

    bool LoadBannerImage(const QByteArray &data, bool builtIn);
    void StartBannerDownload(const Banner &banner);
    void BannerDownloaded(const Banner &banner, bool ok, const QByteArray &data);
    void showHint();

    Session &m_session;
    CommandChannel &m_channel;
    UserFeedback &m_feedback;
    BannerDisplay &m_display;
    Config m_config;
    QNetworkAccessManager *m_network;

    qint32 m_bannerId = -1;
    QString m_bannerImageUrl;
    QString m_bannerClickUrl;
    QString m_bannerHint;
    QString m_defaultClickUrl;
    QString m_defaultHint;
    bool m_requesting = false;
    int m_downloads = 0;
};
