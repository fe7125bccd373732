#pragma once
// Where the banner rotation shows its banners: the window's banner control and its
// hint. The user interface implements it; tests record it.

#include <QByteArray>
#include <QString>

class BannerDisplay
{
public:
    virtual ~BannerDisplay() = default;

    // Shows the GIF image in data at its own size, centred in the banner area. False
    // when it cannot be decoded; the picture shown before then stays.
    virtual bool ShowBannerImage(const QByteArray &data) = 0;
    // The banner's hint: its title, a line break, its target.
    virtual void SetBannerHint(const QString &hint) = 0;
};
