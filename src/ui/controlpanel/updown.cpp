/*
 * Keeps a bounded number that the user changes by pressing or holding either half of the widget,
 * or with the Up and Down keys in the buddy edit. These routes all end in step(), which announces
 * the new value and then has setPosition() store and show it. m_held carries the pressed direction
 * between the mouse handlers, the repeat timer and the painting, so it is cleared together with
 * stopping the timer.
 */
#include "ui/controlpanel/updown.h"

#include "ui/controlpanel/accessibleupdown.h"
#include "ui/widgets/accessiblefactory.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const int firstRepeatMs = 400;
const int repeatMs = 60;

void drawArrow(QPainter &painter, const QRect &half, bool up, const QColor &colour)
{
    const QPointF centre = QRectF(half).center();
    const qreal w = 3.5;
    const qreal h = 2.0;
    QPainterPath arrow;
    if (up) {
        arrow.moveTo(centre.x() - w, centre.y() + h);
        arrow.lineTo(centre.x() + w, centre.y() + h);
        arrow.lineTo(centre.x(), centre.y() - h);
    } else {
        arrow.moveTo(centre.x() - w, centre.y() - h);
        arrow.lineTo(centre.x() + w, centre.y() - h);
        arrow.lineTo(centre.x(), centre.y() + h);
    }
    arrow.closeSubpath();
    painter.fillPath(arrow, colour);
}
} // namespace

UpDown::UpDown(QWidget *parent) : QWidget(parent)
{
    AccessibleFactory::add("UpDown", AccessibleUpDown::create);
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // The first timeout comes 400 ms after the press; from then on the interval is 60 ms,
        // until the next press sets the longer delay again.
        m_repeat.setInterval(repeatMs);
        step(m_held);
    });
}

// qBound needs a minimum no greater than the maximum, so setRange(5, 3) becomes 5 to 5. The old
// position is pulled into the new range without emitting changing().
void UpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = qMax(minimum, maximum);
    setPosition(m_position);
}

void UpDown::setPosition(int position)
{
    m_position = qBound(m_minimum, position, m_maximum);
    showPosition();
}

void UpDown::setBuddy(QLineEdit *edit)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = edit;
    if (m_buddy)
        m_buddy->installEventFilter(this);
    showPosition();
}

void UpDown::showPosition()
{
    if (m_buddy)
        m_buddy->setText(QString::number(m_position));
}

// At a limit nothing is announced: with a range of 0 to 100 and position 100, step(1) is bounded
// back to 100 and returns. While changing() is being handled, position() still gives the old
// value.
void UpDown::step(int delta)
{
    if (!isEnabled() || delta == 0)
        return;
    const int next = qBound(m_minimum, m_position + delta, m_maximum);
    if (next == m_position)
        return;
    emit changing(next);
    setPosition(next);
}

void UpDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect upper(0, 0, width(), height() / 2);
    const QRect lower(0, height() / 2, width(), height() - height() / 2);
    const QColor frame(138, 138, 138);
    const QColor arrow = isEnabled() ? QColor(Qt::black) : frame;
    for (const QRect &half : {upper, lower}) {
        const bool held = (m_held > 0 && half == upper) || (m_held < 0 && half == lower);
        QLinearGradient face(half.topLeft(), half.bottomLeft());
        face.setColorAt(0, held ? QColor(230, 230, 230) : QColor(240, 243, 249));
        face.setColorAt(1, held ? QColor(240, 243, 249) : QColor(230, 230, 230));
        painter.fillRect(half, face);
        painter.setPen(frame);
        painter.drawRect(half.adjusted(0, 0, -1, -1));
    }
    drawArrow(painter, upper, true, arrow);
    drawArrow(painter, lower, false, arrow);
}

void UpDown::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    m_held = e->position().y() < height() / 2.0 ? 1 : -1;
    step(m_held);
    m_repeat.setInterval(firstRepeatMs);
    m_repeat.start();
    update();
}

void UpDown::mouseReleaseEvent(QMouseEvent *)
{
    m_repeat.stop();
    m_held = 0;
    update();
}

void UpDown::changeEvent(QEvent *e)
{
    // A disabled widget gets no mouse release, so an arrow still held at that moment would leave
    // the timer running.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        m_repeat.stop();
        m_held = 0;
    }
    QWidget::changeEvent(e);
}

bool UpDown::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_buddy && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The key is swallowed even when the step changes nothing, so the edit itself does not
            // react to it.
            step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
