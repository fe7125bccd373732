#pragma once
// Draws one node of the contact tree as the image of its tick and unread state
// followed by its label, the label alone highlighted when selected, and tells the
// view where the image and the label lie, for the clicks and the hint.

#include <QIcon>
#include <QStyledItemDelegate>

#include <array>

class ContactTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ContactTreeDelegate(QObject *parent = nullptr);

    static constexpr int ImageSize = 16;
    static constexpr int RowHeight = 18;

    // The image inside an item rectangle.
    static QRect iconRect(const QRect &itemRect);
    // Labels are drawn and measured from their first MaxShownChars characters, with
    // an ellipsis when there is more: a name of any length costs the same.
    static constexpr qsizetype MaxShownChars = 1000;
    static QString shownLabel(const QString &label);

    // The label inside an item rectangle, as wide as its shown text in that font.
    static QRect textRect(const QRect &itemRect, const QFontMetrics &metrics, const QString &label);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::array<QIcon, 7> m_images;
};
