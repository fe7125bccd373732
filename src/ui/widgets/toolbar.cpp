/*
 * Paints and runs a bar of round picture buttons of which at most one is selected. Items lie at
 * fixed steps from the left, and itemRect(), itemAt() and paintEvent() all rely on that same
 * spacing. Mouse moves set the hover index and a left press selects; both only change an index and
 * ask for a repaint. A new selection also tells screen readers and emits changed() with the data
 * of the old and the new item. The frame pictures are loaded on demand by the paint event.
 */
#include "toolbar.h"

#include "ui/widgets/accessiblefactory.h"
#include "ui/widgets/accessibletoolbar.h"
#include "ui/widgets/toolbardata.h"
#include "ui/widgets/uifont.h"
#include "ui/widgets/widgetresources.h"

#include <QAccessible>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Places text by its top left corner, where drawText() with a point would take the baseline. The
// box is one pixel wider than the measured text.
void textOut(QPainter &painter, const QPoint &topLeft, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    painter.drawText(QRect(topLeft, QSize(metrics.horizontalAdvance(text) + 1, metrics.height())),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

QString barPicture(const QString &name)
{
    return QStringLiteral(":/widgets/toolbar/") + name + QStringLiteral(".svg");
}

} // namespace

ToolBar::ToolBar(QWidget *parent) : QWidget(parent)
{
    AccessibleFactory::add("ToolBar", AccessibleToolBar::create);
    setFixedHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, moves would arrive only while a button is held and nothing would light up
    // on hover.
    setMouseTracking(true);
    // The background bitmap covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        setGeometry(0, 0, parent->width(), BarHeight);
        // The parent's resize events are what eventFilter() uses to keep the bar as wide as the
        // parent.
        parent->installEventFilter(this);
    }
}

bool ToolBar::eventFilter(QObject *watched, QEvent *event)
{
    // Outside a layout the bar keeps itself across the top of its parent.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // A bar that the parent's layout manages is left alone, or the two would set its geometry
        // against each other.
        const QLayout *layout = parentWidget()->layout();
        if (!layout || layout->indexOf(this) < 0)
            setGeometry(0, 0, parentWidget()->width(), BarHeight);
    }
    return QWidget::eventFilter(watched, event);
}

void ToolBar::loadBitmaps()
{
    m_logoBitmap = bitmap(QStringLiteral("TB_LOGO"), QSize(126, 20));
    m_noneBitmap = bitmap(QStringLiteral("TB_NONE"), QSize(ItemSize, ItemSize));
    m_selectedBitmap = bitmap(QStringLiteral("TB_SELECTED"), QSize(ItemSize, ItemSize));
    m_hoverBitmap = bitmap(QStringLiteral("TB_HOVER"), QSize(ItemSize, ItemSize));
    m_backgroundBitmap = bitmap(QStringLiteral("TB_BG"), QSize(1, BarHeight));
    m_arrowBitmap = bitmap(QStringLiteral("TB_ARROW"), QSize(16, 13));
    m_arrow1Bitmap = bitmap(QStringLiteral("TB_ARROW1"), QSize(16, 13));
}

QImage ToolBar::bitmap(const QString &name, const QSize &size) const
{
    return WidgetResources::image(barPicture(name), size, devicePixelRatioF());
}

void ToolBar::addItem(const QString &caption, const QString &picture, ToolBarData *data,
                      bool select)
{
    addItem(caption, WidgetResources::image(picture, QSize(32, 32), devicePixelRatioF()), data,
            select);
}

void ToolBar::addItem(const QString &caption, const QImage &picture, ToolBarData *data, bool select)
{
    // Taken before the append, so it is the index the new item is about to get.
    const int index = count();
    m_items.append(
        Item{itemRect(index), caption, data, picture.convertToFormat(QImage::Format_ARGB32)});
    if (select)
        selectItem(index);
    else
        update();
}

void ToolBar::selectItem(int index)
{
    // Selecting the current item again does nothing and emits nothing, and an index out of range
    // is ignored.
    if (index == m_selectedIndex || index < 0 || index >= count())
        return;
    // Read before the index changes; the first selection has no previous item and reports null.
    ToolBarData *previous = m_selectedIndex >= 0 ? m_items.at(m_selectedIndex).data : nullptr;
    m_selectedIndex = index;
    update();
    if (QAccessible::isActive()) {
        // A screen reader follows the page switch, by mouse or by key alike.
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(index);
        QAccessible::updateAccessibility(&selection);
    }
    // Sent last, so a slot that asks the bar already finds the new selection.
    emit changed(previous, m_items.at(index).data);
}

int ToolBar::itemAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i) {
        // The corners of an item's square lie outside its circle and hit nothing.
        if (circleContains(m_items.at(i).rect, pos))
            return i;
    }
    return -1;
}

QSize ToolBar::sizeHint() const
{
    // Leaves space for at least one item, then for the 126-pixel logo and its 8-pixel margin at
    // the right.
    return {FirstItemLeft + ItemStep * qMax(count(), 1) + 126 + 8, BarHeight};
}

QRect ToolBar::itemRect(int index)
{
    return {FirstItemLeft + ItemStep * index, ItemTop, ItemSize, ItemSize};
}

bool ToolBar::circleContains(const QRect &rect, const QPoint &pos)
{
    // The ellipse inscribed in the rectangle, tested at the pixel's centre.
    const double rx = rect.width() / 2.0;
    const double ry = rect.height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return false;
    // Offsets are scaled so that the edge lies at distance 1. In a 10 by 10 square at the origin,
    // pixel (0, 0) gives -0.9 twice and 1.62, outside; pixel (1, 1) gives -0.7 twice and 0.98,
    // inside.
    const double dx = (pos.x() + 0.5 - (rect.left() + rx)) / rx;
    const double dy = (pos.y() + 0.5 - (rect.top() + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

ToolBar::HoverLayout ToolBar::hoverLayout(int x, int captionWidth)
{
    // The caption goes left of the item if it can start at 8 or later, otherwise right. For an
    // item at 100 a 60-pixel caption starts at 44 on the left; for one at 10 it would start at
    // -46, so it goes right, to 54.
    const int tx = x + 4 - captionWidth;
    if (tx >= 8)
        return {true, QPoint(x + 8, 57), QPoint(tx, 59)};
    return {false, QPoint(x + 24, 57), QPoint(x + 44, 59)};
}

// Mixes each colour with a quarter of white: 0 becomes 63, 100 becomes 138 and 255 stays 255.
// Pixels of the background colour, read from the top left corner, are left as they are, because
// keyedPicture() runs afterwards and has to find that colour unchanged.
QImage ToolBar::fadedPicture(const QImage &picture)
{
    QImage faded = picture.convertToFormat(QImage::Format_ARGB32);
    if (faded.isNull())
        return faded;
    const QRgb key = faded.pixel(0, 0);
    for (int y = 0; y < faded.height(); ++y) {
        // The cast relies on the conversion above: ARGB32 stores one QRgb per pixel.
        auto *line = reinterpret_cast<QRgb *>(faded.scanLine(y));
        for (int x = 0; x < faded.width(); ++x) {
            const QRgb c = line[x];
            if (c == key)
                continue;
            line[x] = qRgba((3 * qRed(c) + 255) / 4, (3 * qGreen(c) + 255) / 4,
                            (3 * qBlue(c) + 255) / 4, qAlpha(c));
        }
    }
    return faded;
}

// Makes every pixel that equals the top left one fully transparent. The match is exact, alpha
// included, so a pixel of a slightly different shade remains visible.
QImage ToolBar::keyedPicture(const QImage &picture)
{
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    if (keyed.isNull())
        return keyed;
    const QRgb key = keyed.pixel(0, 0);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return keyed;
}

QFont ToolBar::captionFont(bool bold) const
{
    QFont font = UiFont::tahoma(10);
    font.setBold(bold);
    return font;
}

void ToolBar::paintEvent(QPaintEvent *)
{
    // Drawn at the first paint rather than when the bar is made: the window that holds
    // the bar is then mapped without waiting for its pictures.
    if (m_backgroundBitmap.isNull() ||
        !qFuzzyCompare(m_backgroundBitmap.devicePixelRatio(), devicePixelRatioF()))
        loadBitmaps();
    QPainter painter(this);
    const int w = width();
    // The background is a single column of pixels stretched across the whole width.
    painter.drawImage(QRect(0, 0, w, height()), m_backgroundBitmap);
    painter.drawImage(QPoint(w - 126 - 8, 8), m_logoBitmap);

    painter.setFont(captionFont(false));
    painter.setPen(textColor());
    int x = FirstItemLeft;
    for (int i = 0; i < count(); ++i, x += ItemStep) {
        const Item &item = m_items.at(i);
        const QPoint framePos(x, ItemTop);
        const bool lit = i == m_selectedIndex || i == m_hoverIndex;
        if (lit) {
            // An item both selected and under the mouse keeps the selected frame but still shows
            // its arrow and caption.
            painter.drawImage(framePos, i == m_selectedIndex ? m_selectedBitmap : m_hoverBitmap);
            if (i == m_hoverIndex) {
                const HoverLayout layout =
                    hoverLayout(x, painter.fontMetrics().horizontalAdvance(item.caption));
                painter.drawImage(layout.arrowPos,
                                  layout.leftOfItem ? m_arrow1Bitmap : m_arrowBitmap);
                textOut(painter, layout.captionPos, item.caption);
            }
        } else {
            painter.drawImage(framePos, m_noneBitmap);
        }
        // Only items neither selected nor hovered are faded.
        const QImage picture = keyedPicture(lit ? item.bitmap : fadedPicture(item.bitmap));
        painter.drawImage(QRect(x + 8, 16, 32, 32), picture);
    }

    if (m_selectedIndex >= 0) {
        const QString &caption = m_items.at(m_selectedIndex).caption;
        painter.setFont(captionFont(true));
        const int captionWidth = painter.fontMetrics().horizontalAdvance(caption);
        painter.setPen(captionHighlightColor());
        // The highlight copy goes first, one pixel right of and below the text, so that the text
        // drawn next lies on top of it.
        textOut(painter, QPoint(w - captionWidth - 13, 45), caption);
        painter.setPen(textColor());
        textOut(painter, QPoint(w - captionWidth - 14, 44), caption);
    }
}

void ToolBar::mouseMoveEvent(QMouseEvent *e)
{
    setHoverIndex(itemAt(e->position().toPoint()));
}

void ToolBar::mousePressEvent(QMouseEvent *e)
{
    // Selection happens on the press, without waiting for the release.
    if (e->button() != Qt::LeftButton)
        return;
    const int index = itemAt(e->position().toPoint());
    if (index >= 0)
        selectItem(index);
}

void ToolBar::leaveEvent(QEvent *)
{
    // A hover look would otherwise stay on an item the mouse has left.
    setHoverIndex(-1);
}

void ToolBar::changeEvent(QEvent *e)
{
    // A bar given a new parent has to watch that one. Installing the filter twice on the same
    // parent has no added effect, and eventFilter() ignores resizes of a former parent because it
    // compares with the current one.
    if (e->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    QWidget::changeEvent(e);
}

void ToolBar::setHoverIndex(int index)
{
    // Moves within the same item arrive in numbers and need no repaint.
    if (index == m_hoverIndex)
        return;
    m_hoverIndex = index;
    update();
}
