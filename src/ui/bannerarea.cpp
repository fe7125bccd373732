#include "bannerarea.h"

#include "ui/uicontext.h"
#include "ui/widgets/gifcontrol.h"

#include <QBuffer>

BannerArea::BannerArea(UiContext &context, BannerRotation::Config config, QWidget *parent)
    : QWidget(parent), m_imageBanner(new GIFControl(this)),
      m_rotation(context.session, context.channel, context.feedback, *this, config)
{
    setObjectName(QStringLiteral("Panel2"));
    setAutoFillBackground(true);
    setFixedHeight(AreaHeight);
    m_imageBanner->setObjectName(QStringLiteral("ImageBanner"));
    m_imageBanner->setCursor(Qt::PointingHandCursor);
    connect(m_imageBanner, &GIFControl::clicked, this, [this] { m_rotation.ImageBannerClick(); });
}

bool BannerArea::ShowBannerImage(const QByteArray &data)
{
    QBuffer stream;
    stream.setData(data);
    stream.open(QIODevice::ReadOnly);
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
    const int left = spare >= 0 ? spare / 2 : -((1 - spare) / 2);
    m_imageBanner->move(left, BannerTop);
}
