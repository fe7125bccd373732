#pragma once
// A BannerDisplay that decodes what it is given with the real GIF reader and remembers
// every image it showed, every image it refused and every hint.

#include "banners/bannerdisplay.h"
#include "banners/gifanimation.h"

#include <QByteArrayList>
#include <QStringList>

class RecordingBannerDisplay : public BannerDisplay
{
public:
    bool ShowBannerImage(const QByteArray &data) override
    {
        if (m_animation.load(data) != GIFReader::Status::Ok) {
            refused << data;
            return false;
        }
        shown << data;
        return true;
    }

    void SetBannerHint(const QString &hint) override { hints << hint; }

    QByteArray current() const { return shown.isEmpty() ? QByteArray() : shown.last(); }
    QString hint() const { return hints.isEmpty() ? QString() : hints.last(); }
    const GIFAnimation &animation() const { return m_animation; }

    QByteArrayList shown;
    QByteArrayList refused;
    QStringList hints;

private:
    GIFAnimation m_animation;
};
