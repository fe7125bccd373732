#pragma once
// The banner area under the pages of the main window: the animated banner control
// `ImageBanner` 10 pixels from the top, centred, with its hint and its click, showing
// what the banner rotation chooses.

#include "banners/bannerdisplay.h"
#include "banners/bannerrotation.h"

#include <QWidget>

class GIFControl;
struct UiContext;

class BannerArea : public QWidget, public BannerDisplay
{
    Q_OBJECT

public:
    static constexpr int AreaHeight = 80;
    static constexpr int BannerTop = 10;

    BannerArea(UiContext &context, BannerRotation::Config config, QWidget *parent = nullptr);

    GIFControl *imageBanner() const { return m_imageBanner; }
    BannerRotation &rotation() { return m_rotation; }
    const BannerRotation &rotation() const { return m_rotation; }

    // BannerDisplay
    bool ShowBannerImage(const QByteArray &data) override;
    void SetBannerHint(const QString &hint) override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void centreBanner();

    GIFControl *m_imageBanner;
    BannerRotation m_rotation;
};
