/*
 * Paints a contact tree node by hand and works out where its image and label lie. Painting, size
 * hints and ContactTreeView's hit tests share the same static rectangle functions, so a click
 * lands on what was drawn. The label's rectangle starts from the image's, and its width comes from
 * the shortened text.
 */
#include "contacttreedelegate.h"

#include "addressbook/contacttreemodel.h"
#include "ui/messagecenter/messagecenterresources.h"

#include <QPainter>

namespace {

constexpr int kIconLeft = 1;
constexpr int kTextGap = 3;
constexpr int kTextPadding = 2;

} // namespace

ContactTreeDelegate::ContactTreeDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    for (int i = 0; i < int(m_images.size()); ++i)
        m_images[size_t(i)] = MessageCenterResources::treeImage(i);
}

QRect ContactTreeDelegate::iconRect(const QRect &itemRect)
{
    const int top = itemRect.top() + (itemRect.height() - ImageSize) / 2;
    // An 18-pixel row at 0,0 puts the image at 1,1, covering pixels 1 to 16 both ways.
    return {itemRect.left() + kIconLeft, top, ImageSize, ImageSize};
}

QString ContactTreeDelegate::shownLabel(const QString &label)
{
    if (label.size() <= MaxShownChars)
        return label;
    // A label of 1001 characters whose 1000th is a high surrogate is cut to 999 plus the ellipsis.
    qsizetype cut = MaxShownChars;
    // Never half a surrogate pair.
    if (label.at(cut - 1).isHighSurrogate())
        --cut;
    return label.left(cut) + QChar(0x2026);
}

QRect ContactTreeDelegate::textRect(const QRect &itemRect, const QFontMetrics &metrics,
                                    const QString &label)
{
    // QRect::right() is the last pixel inside, hence the + 1: with the image ending at 16, the
    // label starts at 20.
    const int left = iconRect(itemRect).right() + 1 + kTextGap;
    const int width = metrics.horizontalAdvance(shownLabel(label)) + 2 * kTextPadding;
    return {left, itemRect.top() + 1, width, itemRect.height() - 2};
}

void ContactTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const int image = index.data(ContactTreeModel::ImageRole).toInt();
    const QString label = index.data(Qt::DisplayRole).toString();
    painter->save();

    // An image number outside the array draws no picture, but the label keeps its place.
    if (image >= 0 && image < int(m_images.size()))
        m_images[size_t(image)].paint(painter, iconRect(option.rect));

    // The option is used without initStyleOption, so a font from the model has no effect here.
    const QRect text = textRect(option.rect, option.fontMetrics, label);
    const bool selected = option.state & QStyle::State_Selected;
    // The selection stays as visible as with the focus when the tree has lost it.
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    if (selected)
        painter->fillRect(text, option.palette.brush(group, QPalette::Highlight));
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(text.adjusted(kTextPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      shownLabel(label));
    if (option.state & QStyle::State_HasFocus) {
        QPen dotted(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        dotted.setStyle(Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        // drawRect's outline reaches one pixel past the width and height, so the rectangle shrinks
        // to stay inside the highlight.
        painter->drawRect(text.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize ContactTreeDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QString label = index.data(Qt::DisplayRole).toString();
    const QRect item(0, 0, 0, RowHeight);
    // A text 50 pixels wide gives a label from 20 to 73 and a hint of 75, one pixel to spare.
    return {textRect(item, option.fontMetrics, label).right() + 2, RowHeight};
}
