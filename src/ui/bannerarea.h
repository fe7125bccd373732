#pragma once
// The banner area under the pages of the main window: the animated banner control
// `ImageBanner` 10 pixels from the top, centred, with its hint and its click, showing
// what the banner rotation chooses, and the banner timer `Timer1` that asks for the
// next banner while the area can be seen.

#include "banners/bannerdisplay.h"
#include "banners/bannerrotation.h"

#include <QTimer>
#include <QWidget>

class CommandChannel;
class GIFControl;
struct HintInfo;
struct UiContext;

class BannerArea : public QWidget, public BannerDisplay
{
    Q_OBJECT

public:
    static constexpr int AreaHeight = 80;
    static constexpr int BannerTop = 10;

    // channel: the banner rotation's commands.
    BannerArea(UiContext &context, CommandChannel &channel, BannerRotation::Config config,
               int timer1IntervalMs, QWidget *parent = nullptr);

    GIFControl *imageBanner() const { return m_imageBanner; }
    BannerRotation &rotation() { return m_rotation; }
    const BannerRotation &rotation() const { return m_rotation; }
    QTimer &timer1() { return m_timer1; }

    // The built-in banner's click address and hint, from the account's extension data.
    void setDefaults(const QString &defaultClickUrl, const QString &defaultHint);
    QString defaultClickUrl() const { return m_rotation.defaultClickUrl(); }
    QString defaultHint() const { return m_rotation.defaultHint(); }
    QString bannerClickUrl() const { return m_rotation.bannerClickUrl(); }

    // An ordinary account: the built-in banner fills the area until the service's
    // first one is in.
    void ShowFirstBanner();
    // Every Timer1 tick: the next banner, unless the area cannot be seen (a hidden
    // window, a Plus account) or the session is released.
    void Timer1Timer();
    // The session is gone: no banner is asked for any more.
    void release();
    // The banner's hint comes in the banner hint window; false for other controls.
    bool adjustHint(HintInfo *info) const;

    // BannerDisplay
    bool ShowBannerImage(const QByteArray &data) override;
    void SetBannerHint(const QString &hint) override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void centreBanner();

    GIFControl *m_imageBanner;
    BannerRotation m_rotation;
    QTimer m_timer1;
    bool m_released = false;
};
