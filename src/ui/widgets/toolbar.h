#pragma once
// The page tool bar across the top of the main and sign-in windows: round 49 x 49 items with
// 32 x 32 pictures, a hover caption with a small arrow under the item below the mouse, faded
// pictures on the other items and the selected item's caption written large at the right.

#include "ui/widgets/toolbardata.h"
#include "ui/widgets/uicolors.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class ToolBar : public QWidget
{
    Q_OBJECT

public:
    struct Item {
        QRect rect;
        QString caption;
        ToolBarData *data = nullptr; // the owner's, not owned
        QImage bitmap;
    };

    // Where a hover caption and its arrow go for an item at `x`.
    struct HoverLayout {
        bool leftOfItem = false;
        QPoint arrowPos;
        QPoint captionPos;
    };

    explicit ToolBar(QWidget *parent = nullptr);

    // Appends an item with the picture at `picture` (a resource or file path, SVG or bitmap,
    // 32 x 32; in a bitmap the top-left pixel's colour is transparent). With `select` the item
    // is selected at once, which raises changed().
    void addItem(const QString &caption, const QString &picture, ToolBarData *data, bool select);
    void addItem(const QString &caption, const QImage &picture, ToolBarData *data, bool select);
    // Selects the item at `index`; selecting the selected item does nothing.
    void selectItem(int index);

    int selectedIndex() const { return m_selectedIndex; }
    int hoverIndex() const { return m_hoverIndex; }
    int count() const { return static_cast<int>(m_items.size()); }
    const Item &item(int index) const { return m_items.at(index); }
    // Index of the item whose circle holds `pos`, or -1.
    int itemAt(const QPoint &pos) const;

    QSize sizeHint() const override;

    static QRect itemRect(int index);
    static bool circleContains(const QRect &rect, const QPoint &pos);
    static HoverLayout hoverLayout(int x, int captionWidth);
    // The plain item's picture: three quarters of each colour and one quarter white, except
    // for pixels of the top-left pixel's colour, which stay as they are.
    static QImage fadedPicture(const QImage &picture);
    // The picture ready to draw: pixels of the top-left pixel's colour made transparent.
    static QImage keyedPicture(const QImage &picture);

    static QColor textColor() { return UiColors::linkBlue(); }
    static QColor captionHighlightColor() { return {208, 218, 233}; }
    static constexpr int BarHeight = 80;
    static constexpr int ItemSize = 49;
    static constexpr int ItemTop = 8;
    static constexpr int ItemStep = 57;
    static constexpr int FirstItemLeft = 10;

signals:
    // The selection moved from the item of `previous` (null when none was selected) to the
    // item of `current`.
    void changed(ToolBarData *previous, ToolBarData *current);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void loadBitmaps();
    QImage bitmap(const QString &name, const QSize &size) const;
    void setHoverIndex(int index);
    QFont captionFont(bool bold) const;

    QImage m_logoBitmap;
    QImage m_noneBitmap;
    QImage m_selectedBitmap;
    QImage m_hoverBitmap;
    QImage m_backgroundBitmap;
    QImage m_arrowBitmap;
    QImage m_arrow1Bitmap;
    QList<Item> m_items;
    int m_hoverIndex = -1;
    int m_selectedIndex = -1;
};
