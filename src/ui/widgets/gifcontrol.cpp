#include "gifcontrol.h"

#include "ui/widgets/accessiblefactory.h"
#include "ui/widgets/accessiblelink.h"
#include "ui/widgets/activationkey.h"

#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Bytes asked for at a time when the stream cannot say how many it holds.
constexpr qint64 ReadPiece = qint64(64) * 1024;

// The whole stream, or nothing when it holds more than `limit` bytes: a huge download
// or file is never read in full. Each read asks for what the stream says it holds
// (a file or a finished download: all of it at once), never for the whole limit.
bool readBounded(QIODevice &stream, qsizetype limit, QByteArray &data)
{
    data.clear();
    for (;;) {
        const qint64 wanted =
            std::min<qint64>(limit + 1 - data.size(), std::max(stream.bytesAvailable(), ReadPiece));
        const QByteArray chunk = stream.read(wanted);
        if (chunk.isEmpty())
            break;
        data += chunk;
        if (data.size() > limit)
            return false;
    }
    return true;
}

} // namespace

GIFControl::GIFControl(QWidget *parent) : QWidget(parent)
{
    // Only the picture is painted; no background is erased under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GIFControl::advance);
    resize(0, 0);
    // The banner's address is a key away too: Tab to it, then Return or Space.
    setFocusPolicy(Qt::TabFocus);
    AccessibleFactory::add("GIFControl", AccessibleLink::create);
}

int GIFControl::LoadFromStream(QIODevice &stream)
{
    const GIFLimits limits;
    QByteArray data;
    if (!readBounded(stream, limits.maxFileBytes, data))
        return 1;
    if (m_animation.load(data, limits) != GIFReader::Status::Ok)
        return 1;
    setFixedSize(m_animation.width(), m_animation.height());
    update();
    m_timer.stop();
    if (m_animation.frameCount() >= 2)
        scheduleNextFrame();
    return 0;
}

QImage GIFControl::composedPicture() const
{
    if (!m_animation.isLoaded())
        return {};
    // Format_RGB32 is 0xFFRRGGBB, the form the picture is kept in.
    return QImage(reinterpret_cast<const uchar *>(m_animation.pixels()), m_animation.width(),
                  m_animation.height(), qsizetype{m_animation.width()} * 4, QImage::Format_RGB32)
        .copy();
}

void GIFControl::advance()
{
    m_animation.advance();
    update();
    scheduleNextFrame();
}

void GIFControl::scheduleNextFrame()
{
    m_timer.start(m_animation.intervalMs());
}

void GIFControl::paintEvent(QPaintEvent *)
{
    if (!m_animation.isLoaded() || m_animation.width() == 0 || m_animation.height() == 0)
        return;
    const QImage picture(reinterpret_cast<const uchar *>(m_animation.pixels()), m_animation.width(),
                         m_animation.height(), qsizetype{m_animation.width()} * 4,
                         QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, width(), height()), picture);
}

void GIFControl::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
    QWidget::mousePressEvent(e);
}

void GIFControl::mouseReleaseEvent(QMouseEvent *e)
{
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->pos());
    m_pressed = false;
    QWidget::mouseReleaseEvent(e);
    if (click)
        emit clicked();
}

void GIFControl::keyPressEvent(QKeyEvent *e)
{
    if (IsActivationKey(e)) {
        e->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}
