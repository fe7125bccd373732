/*
 * Paints an entry in layers, first the tile, then the clipped name, then the dotted focus frame,
 * and gives the list a fixed row height. The painter is saved and restored around this, because
 * the view goes on using it for other entries.
 */
#include "presetlistdelegate.h"

#include <QPainter>

namespace {

const QColor listColour(249, 249, 250);
const QColor selectedFrame(91, 144, 196);
const QColor selectedFocused(190, 213, 235);
const QColor selectedUnfocused(222, 234, 245);
constexpr int textMargin = 8;

} // namespace

void PresetListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QRect item = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->save();
    painter->setPen(selected ? selectedFrame : listColour);
    painter->setBrush(!selected ? listColour : focused ? selectedFocused : selectedUnfocused);
    // The tile leaves the rightmost column to the list's own colour.
    painter->drawRect(item.left(), item.top(), item.width() - 2, item.height() - 1);
    // An outline covers one pixel more than the width given to drawRect, so in an item 100 pixels
    // wide the tile takes columns 0 to 98 and this line takes column 99.
    painter->setPen(listColour);
    painter->drawLine(item.right(), item.top(), item.right(), item.bottom());

    painter->setPen(Qt::black);
    painter->setFont(option.font);
    const QRect text = item.adjusted(textMargin, 0, -textMargin, 0);
    painter->setClipRect(text);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    // The focus frame runs along the item's edge, outside the text margins, and would be cut away
    // by the clip.
    painter->setClipping(false);
    if (focused) {
        QPen dotted(Qt::black);
        dotted.setStyle(Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(item.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize PresetListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // A larger font widens the entry but does not make it higher.
    return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
}
