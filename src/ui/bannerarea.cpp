/*
 * Shows the banner in a strip of fixed height and asks for the next one from a repeating timer.
 * The rotation gets the area itself as its BannerDisplay, so requests go out through m_rotation
 * while pictures and hints come in through ShowBannerImage and SetBannerHint. The picture is
 * centred again after each successful load and each resize.
 */
#include "bannerarea.h"

#include "ui/bannerhintwindow.h"
#include "ui/uicontext.h"
#include "ui/widgets/gifcontrol.h"
#include "ui/widgets/hintinfo.h"

#include <QBuffer>

BannerArea::BannerArea(UiContext &context, CommandChannel &channel, BannerRotation::Config config,
                       int timer1IntervalMs, QWidget *parent)
    : QWidget(parent), m_imageBanner(new GIFControl(this)),
      m_rotation(context.session, channel, context.feedback, *this, config)
{
    setObjectName(QStringLiteral("Panel2"));
    setAutoFillBackground(true);
    setFixedHeight(AreaHeight);
    m_imageBanner->setObjectName(QStringLiteral("ImageBanner"));
    m_imageBanner->setCursor(Qt::PointingHandCursor);
    connect(m_imageBanner, &GIFControl::clicked, this, [this] { m_rotation.ImageBannerClick(); });

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(timer1IntervalMs);
    connect(&m_timer1, &QTimer::timeout, this, &BannerArea::Timer1Timer);
    m_timer1.start();
}

void BannerArea::setDefaults(const QString &defaultClickUrl, const QString &defaultHint)
{
    m_rotation.setDefaults(defaultClickUrl, defaultHint);
}

void BannerArea::ShowFirstBanner()
{
    m_rotation.ShowBuiltInBanner();
    m_rotation.RequestBanner();
}

void BannerArea::Timer1Timer()
{
    // The area is hidden for a Plus account, so this also keeps their banners away.
    if (m_released || !isVisible())
        return;
    m_rotation.RequestBanner();
}

void BannerArea::release()
{
    // Timer1Timer tests this flag too, so a direct call to it after release also asks for nothing.
    m_released = true;
    m_timer1.stop();
}

bool BannerArea::adjustHint(HintInfo *info) const
{
    if (info->control != m_imageBanner)
        return false;
    info->hintWindowClass = &BannerHintWindow::staticMetaObject;
    return true;
}

bool BannerArea::ShowBannerImage(const QByteArray &data)
{
    QBuffer stream;
    stream.setData(data);
    stream.open(QIODevice::ReadOnly);
    // Any result but 0 counts as a failed load, and the control is then left where it stands.
    if (m_imageBanner->LoadFromStream(stream) != 0)
        return false;
    centreBanner();
    return true;
}

void BannerArea::SetBannerHint(const QString &hint)
{
    m_imageBanner->setToolTip(hint);
}

void BannerArea::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    centreBanner();
}

void BannerArea::centreBanner()
{
    // The area spans the window's whole client width. Rounded down, also when the
    // window is narrower than the banner.
    const int spare = width() - m_imageBanner->width();
    // Integer division drops the fraction towards zero, so a negative spare needs its own branch:
    // 5 gives 2, and -5 gives -(6 / 2) = -3, where -5 / 2 would give -2.
    const int left = spare >= 0 ? spare / 2 : -((1 - spare) / 2);
    m_imageBanner->move(left, BannerTop);
}
