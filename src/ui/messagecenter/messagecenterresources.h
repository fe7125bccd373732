#pragma once
// The message center's own pictures and its reply sound, compiled into this library.

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QUrl>

class MessageCenterResources
{
public:
    // Makes the library's resources available; safe to call any number of times.
    static void ensureLoaded();
    // One picture of the contact tree's image list, by its index (0 to 6).
    static QIcon treeImage(int index);
    // The information picture beside the "Contacts" heading.
    static QImage infoImage(qreal devicePixelRatio = 1.0);
    // The reply sound, a short WAVE file.
    static QUrl messageSound();
    static constexpr int TreeImageCount = 7;
};
