/*
 * Composes the frames of a decoded GIF onto one picture that persists between frames. Loading
 * brings each frame's index buffer to its full size and row order, fills the picture with the
 * background colour and draws frame 0. A step forward disposes of the current frame, or refills
 * the whole picture when it wraps round, and then draws the next frame. Drawing a frame with
 * disposal 3 saves the pixels beneath it and disposing of that same frame reads them back, so the
 * two must stay paired and in that order.
 */
#include "gifanimation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int DisposeToBackground = 2;
constexpr int DisposeToPrevious = 3;

const GIFColorTable &blackTable()
{
    static const GIFColorTable table;
    return table;
}

// Puts the rows of an interlaced image where they belong: the decoded rows fill the
// picture rows 0, 8, 16, ..., then 4, 12, ..., then 2, 6, ..., then 1, 3, ...
QByteArray deinterlaced(const QByteArray &pixels, int width, int height)
{
    // Can start uninitialised because the four passes together write each row exactly once: a
    // height of 10 gives rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9. The input must
    // hold width x height bytes, which load ensures before it calls this.
    QByteArray rows(pixels.size(), Qt::Uninitialized);
    static const int starts[] = {0, 4, 2, 1};
    static const int steps[] = {8, 8, 4, 2};
    const char *from = pixels.constData();
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass]) {
            std::memcpy(rows.data() + qsizetype(y) * width, from, size_t(width));
            from += width;
        }
    }
    return rows;
}

} // namespace

GIFReader::Status GIFAnimation::load(QByteArrayView data, const GIFLimits &limits)
{
    // Decoding goes into a local image because the reader resets its target even when it fails.
    GIFImage image;
    const GIFReader::Status status = GIFReader::read(data, image, limits);
    if (status == GIFReader::Status::Ok)
        load(std::move(image));
    return status;
}

void GIFAnimation::load(GIFImage image)
{
    m_image = std::move(image);
    m_loaded = true;
    for (GIFImageRecord &frame : m_image.images) {
        // An image decoded elsewhere may bring fewer indices than its size: the rest
        // is index 0, as for short LZW data.
        const qsizetype count = qsizetype(frame.width) * frame.height;
        // Has to precede deinterlacing and drawing, which index by width and height without
        // looking at the buffer's size. A buffer that is too long is cut.
        if (frame.pixels.size() != count)
            frame.pixels.resize(count, '\0');
        if (frame.interlaced && frame.height > 1)
            frame.pixels = deinterlaced(frame.pixels, frame.width, frame.height);
    }
    m_background = m_image.globalColorTable
                       ? m_image.globalColorTable->colors[m_image.backgroundIndex]
                       : GIFColorTable::Black;
    m_picture.assign(size_t(width()) * size_t(height()), m_background);
    m_saved.clear();
    m_current = 0;
    if (!m_image.images.empty())
        show(0);
}

int GIFAnimation::intervalMs() const
{
    if (m_image.images.empty())
        return MinimumIntervalMs;
    // A delay of 5 hundredths gives 50 ms.
    return std::max(MinimumIntervalMs, m_image.images[size_t(m_current)].delay * 10);
}

void GIFAnimation::advance()
{
    if (m_image.images.empty())
        return;
    const int next = m_current + 1 == frameCount() ? 0 : m_current + 1;
    // Refilling the picture makes the last frame's own disposal unnecessary. An image with a
    // single frame takes this path on every call.
    if (next == 0)
        restart();
    else
        dispose(m_current);
    m_current = next;
    show(next);
}

GIFAnimation::Area GIFAnimation::visibleArea(const GIFImageRecord &frame) const
{
    Area area;
    area.left = frame.left;
    area.top = frame.top;
    // Offsets cannot be negative, so only the right and bottom edges need clipping. On a screen
    // 100 wide, a frame at 90 that is 20 wide ends at 100; one starting at 120 also gets right
    // 100, less than its left, and so counts as empty.
    area.right = std::min(int(frame.left) + frame.width, width());
    area.bottom = std::min(int(frame.top) + frame.height, height());
    return area;
}

void GIFAnimation::restart()
{
    std::fill(m_picture.begin(), m_picture.end(), m_background);
}

void GIFAnimation::show(int index)
{
    const GIFImageRecord &frame = m_image.images[size_t(index)];
    const Area area = visibleArea(frame);
    if (area.isEmpty())
        return;
    // The rows are packed at the clipped width. One buffer is enough, since advance disposes of
    // this frame, or restarts, before it shows another.
    if (frame.disposalMethod == DisposeToPrevious) {
        const int columns = area.right - area.left;
        m_saved.resize(size_t(columns) * size_t(area.bottom - area.top));
        quint32 *to = m_saved.data();
        for (int y = area.top; y < area.bottom; ++y, to += columns)
            std::memcpy(to, &m_picture[size_t(y) * size_t(width()) + size_t(area.left)],
                        size_t(columns) * sizeof(quint32));
    }
    draw(frame, area);
}

void GIFAnimation::dispose(int index)
{
    const GIFImageRecord &frame = m_image.images[size_t(index)];
    const Area area = visibleArea(frame);
    if (area.isEmpty())
        return;
    if (frame.disposalMethod == DisposeToBackground) {
        fill(area, m_background);
    } else if (frame.disposalMethod == DisposeToPrevious) {
        const int columns = area.right - area.left;
        const quint32 *from = m_saved.data();
        for (int y = area.top; y < area.bottom; ++y, from += columns)
            std::memcpy(&m_picture[size_t(y) * size_t(width()) + size_t(area.left)], from,
                        size_t(columns) * sizeof(quint32));
    }
}

void GIFAnimation::fill(const Area &area, quint32 color)
{
    for (int y = area.top; y < area.bottom; ++y) {
        quint32 *row = &m_picture[size_t(y) * size_t(width())];
        std::fill(row + area.left, row + area.right, color);
    }
}

void GIFAnimation::draw(const GIFImageRecord &frame, const Area &area)
{
    const GIFColorTable &table = frame.localColorTable      ? *frame.localColorTable
                                 : m_image.globalColorTable ? *m_image.globalColorTable
                                                            : blackTable();
    const quint32 *colors = table.colors.data();
    const int columns = area.right - area.left;
    const auto *source = reinterpret_cast<const uchar *>(frame.pixels.constData());
    for (int y = area.top; y < area.bottom; ++y) {
        // Source rows lie frame.width apart even when the frame is clipped, picture rows width()
        // apart. Both start at the frame's left edge, so x means the same column in each.
        const uchar *from = source + size_t(y - frame.top) * frame.width;
        quint32 *to = &m_picture[size_t(y) * size_t(width()) + size_t(area.left)];
        if (frame.transparent) {
            const uchar key = frame.transparentIndex;
            for (int x = 0; x < columns; ++x) {
                // Skipped pixels keep what the picture already held there. No index needs a range
                // check, as a table has 256 entries whatever its count.
                if (from[x] != key)
                    to[x] = colors[from[x]];
            }
        } else {
            for (int x = 0; x < columns; ++x)
                to[x] = colors[from[x]];
        }
    }
}
