#pragma once
// Plays a decoded GIF: keeps the composed picture as large as the logical screen and
// draws the frames onto it one after the other, applying each frame's disposal the way
// GIF89a and browsers do.
//
// A frame's disposal acts on that frame's own area after it has been shown, before the
// next frame is drawn: 2 fills the area with the picture's background colour, 3 puts
// back what the area held before the frame, 0 and 1 (and the undefined 4 to 7) leave
// it. Going round from the last frame to frame 0 starts again from the initial picture.

#include "banners/gifimage.h"
#include "banners/giflimits.h"
#include "banners/gifreader.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

class GIFAnimation
{
public:
    // The shortest wait between frames: a delay of 0 waits this long rather than
    // redrawing as fast as the processor can.
    static constexpr int MinimumIntervalMs = 10;

    // Reads data and shows its frame 0. On failure everything stays as it was.
    GIFReader::Status load(QByteArrayView data, const GIFLimits &limits = {});
    // Takes an image decoded elsewhere and shows its frame 0.
    void load(GIFImage image);

    bool isLoaded() const { return m_loaded; }
    int width() const { return m_image.screenWidth; }
    int height() const { return m_image.screenHeight; }
    int frameCount() const { return int(m_image.images.size()); }
    int currentFrame() const { return m_current; }
    // How long the current frame stays, in milliseconds.
    int intervalMs() const;
    // Disposes of the current frame and draws the next, after the last frame frame 0.
    void advance();

    // The composed picture: height rows of width pixels, 0xFFRRGGBB.
    const quint32 *pixels() const { return m_picture.data(); }
    // The colour of the initial picture and of disposal 2: the global table's colour at
    // the background index, black without a global table.
    quint32 backgroundColor() const { return m_background; }
    // The image as loaded; the rows of interlaced images are in place by now.
    const GIFImage &image() const { return m_image; }

private:
    struct Area {
        int left = 0;
        int top = 0;
        int right = 0; // exclusive
        int bottom = 0;
        bool isEmpty() const { return left >= right || top >= bottom; }
    };

    Area visibleArea(const GIFImageRecord &frame) const;
    void restart();
    void show(int frame);
    void dispose(int frame);
    void fill(const Area &area, quint32 color);
    void draw(const GIFImageRecord &frame, const Area &area);

    GIFImage m_image;
    bool m_loaded = false;
    std::vector<quint32> m_picture;
    // What the current frame covered before it was drawn, when its disposal is 3.
    std::vector<quint32> m_saved;
    quint32 m_background = GIFColorTable::Black;
    int m_current = 0;
};
