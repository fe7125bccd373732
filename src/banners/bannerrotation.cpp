/*
 * Asks the service for a banner, downloads its image and hands it to the display together with a
 * hint and a click address. RequestBanner sends the id held now; a different id in the answer
 * starts a BannerReceiver, whose result comes back through BannerDownloaded. A refused command, an
 * unreadable id, a failed download or an image the display rejects ends in ShowBuiltInBanner,
 * which also resets the id.
 */
#include "bannerrotation.h"

#include "banners/bannerdisplay.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/resultcodes.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

// Stands outside any namespace because Q_INIT_RESOURCE does not work inside one.
static void initBannerResources()
{
    Q_INIT_RESOURCE(banners);
}

BannerRotation::BannerRotation(Session &session, CommandChannel &channel, UserFeedback &feedback,
                               BannerDisplay &display, QObject *parent)
    : BannerRotation(session, channel, feedback, display, Config(), parent)
{
}

BannerRotation::BannerRotation(Session &session, CommandChannel &channel, UserFeedback &feedback,
                               BannerDisplay &display, Config config, QObject *parent)
    : QObject(parent), m_session(session), m_channel(channel), m_feedback(feedback),
      m_display(display), m_config(config), m_network(new QNetworkAccessManager(this))
{
    // Banner images come straight from their hosts, never through the user's proxy.
    m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

// The downloads still running are children: they go with the rotation, unreported.
BannerRotation::~BannerRotation() = default;

void BannerRotation::setDefaults(const QString &defaultClickUrl, const QString &defaultHint)
{
    m_defaultClickUrl = defaultClickUrl;
    m_defaultHint = defaultHint;
}

void BannerRotation::RequestBanner()
{
    // The command waits in a local event loop; a tick meanwhile would ask again with
    // the same id.
    if (m_requesting)
        return;
    m_requesting = true;
    QueueProcessorCommand command = Commands::banner(m_session, m_bannerId);
    m_channel.ProcessCommand(command);
    m_requesting = false;

    if (command.result != ResultCode::OK) {
        ShowBuiltInBanner();
        return;
    }
    const std::optional<qint32> id = ParseBannerId(command.lines.value(0));
    if (!id) {
        ShowBuiltInBanner();
        return;
    }
    // The same id means the banner is already shown or on its way, so nothing is downloaded again.
    if (*id == m_bannerId)
        return;
    // Lines the answer lacks become empty strings. An empty image address is then refused by the
    // receiver, which leads to the built-in banner.
    Banner banner{*id, command.lines.value(1), command.lines.value(2), command.lines.value(3)};
    // Stored before the download ends, so a request made meanwhile already names this banner. If
    // the download fails, ShowBuiltInBanner sets the id back to -1.
    m_bannerId = banner.id;
    m_bannerImageUrl = banner.imageUrl;
    StartBannerDownload(banner);
}

void BannerRotation::StartBannerDownload(const Banner &banner)
{
    BannerReceiver::Config config;
    config.timeoutMs = m_config.downloadTimeoutMs;
    config.maxBytes = m_config.maxImageBytes;
    config.trustedHost = m_channel.config().baseUrl.host();
    config.extraCa = m_channel.trustedCa();
    auto *receiver = new BannerReceiver(*m_network, QUrl(banner.imageUrl), config, this);
    ++m_downloads;
    connect(receiver, &BannerReceiver::done, this,
            [this, receiver, banner](bool ok, const QByteArray &data) {
                --m_downloads;
                // The receiver is still emitting done here, perhaps from within start, so it must
                // not be deleted directly.
                receiver->deleteLater();
                BannerDownloaded(banner, ok, data);
                emit downloadHandled();
            });
    // Comes after the count and the connection, since a refused address reports done during this
    // call.
    receiver->start();
}

void BannerRotation::BannerDownloaded(const Banner &banner, bool ok, const QByteArray &data)
{
    if (!ok) {
        ShowBuiltInBanner();
        return;
    }
    if (!LoadBannerImage(data, false))
        return; // the built-in banner stands in
    // The click address and the hint are those of the picture on the screen, also when
    // downloads overlap and an older one ends last.
    m_bannerClickUrl = banner.clickUrl;
    m_bannerHint = banner.hint;
    showHint();
}

// Returns whether the given data itself was shown. builtIn stops the fallback from calling itself:
// if the built-in image is rejected too, the display keeps what it had.
bool BannerRotation::LoadBannerImage(const QByteArray &data, bool builtIn)
{
    if (m_display.ShowBannerImage(data))
        return true;
    if (!builtIn)
        ShowBuiltInBanner();
    return false;
}

void BannerRotation::ShowBuiltInBanner()
{
    // With the id at -1, a banner that has just failed counts as new when the service names it
    // again, and is downloaded once more.
    m_bannerId = -1;
    m_bannerImageUrl.clear();
    m_bannerClickUrl = m_defaultClickUrl;
    m_bannerHint = m_defaultHint;
    showHint();
    LoadBannerImage(BuiltInBanner(), true);
}

void BannerRotation::ImageBannerClick()
{
    // Strict parsing rejects a malformed address instead of repairing it. A click does nothing for
    // an empty address, one without a host, or a scheme other than http and https.
    const QUrl url(m_bannerClickUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    m_feedback.OpenWebAddress(url);
}

void BannerRotation::showHint()
{
    m_display.SetBannerHint(HintText(m_bannerHint, m_bannerClickUrl));
}

QString BannerRotation::HintText(const QString &hint, const QString &clickUrl)
{
    if (hint.isEmpty())
        return clickUrl;
    return hint + QLatin1Char('\n') + clickUrl;
}

// Accepts an optional minus sign and the digits 0 to 9, nothing else; toInt alone would also let
// through surrounding spaces or a plus sign. "-12" gives -12, while "", "-" and "2147483648", one
// above the qint32 range, give no id.
std::optional<qint32> BannerRotation::ParseBannerId(const QString &line)
{
    const qsizetype digitsFrom = line.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (line.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < line.size(); ++i) {
        if (line.at(i) < QLatin1Char('0') || line.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint32 id = line.toInt(&ok, 10);
    return ok ? std::optional<qint32>(id) : std::nullopt;
}

QByteArray BannerRotation::BuiltInBanner()
{
    // The static initialiser registers the resources once, before the first open below.
    static const bool loaded = [] {
        initBannerResources();
        return true;
    }();
    Q_UNUSED(loaded);
    QFile file(QStringLiteral(":/banners/BANNER.gif"));
    // If the file cannot be opened, the empty result still goes to the display, whose refusal ends
    // the attempt.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
