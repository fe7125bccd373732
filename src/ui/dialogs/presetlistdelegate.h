#pragma once
// Draws one entry of the presets list: its name on a light tile, framed in blue
// while selected, with the dotted focus frame on the current entry.

#include <QStyledItemDelegate>

class PresetListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int ItemHeight = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
