#pragma once
// The program's look for pop-up menus as a style: an 18-pixel gutter, a light highlight in a
// dark blue frame, a bold default item, gray disabled items, a thin blue separator and the
// red "(Plus Only)" label. OwnerDrawnMenu installs it; it follows the menu into its submenus.

#include "ui/widgets/uicolors.h"

#include <QProxyStyle>

class QMenu;

class OwnerDrawnMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Made for one menu, as its child.
    explicit OwnerDrawnMenuStyle(QMenu *menu);

    // Height of an item and of a separator, and what the width adds to the caption's.
    static constexpr int ItemHeight = 18;
    static constexpr int SeparatorHeight = 3;
    static constexpr int ExtraWidth = 50;
    static constexpr int GutterWidth = 18;
    static constexpr int TextLeft = 26;
    static constexpr int SeparatorLeft = 22;
    static constexpr int PlusOnlyLeft = 138;

    static QColor frameColor() { return UiColors::linkBlue(); }
    static QColor gutterColor() { return {105, 147, 204}; }
    static QColor highlightedGutterColor() { return {161, 192, 229}; }
    static QColor highlightColor() { return UiColors::lightFill(); }
    static QColor itemColor() { return {255, 255, 255}; }
    static QColor textColor() { return {0, 0, 0}; }
    static QColor disabledTextColor() { return {128, 128, 128}; }
    static QColor plusOnlyColor() { return {255, 0, 0}; }

    // Where the "(Plus Only)" label starts, from the item's left: 138 pixels unless the
    // caption, "&" included and trailing blanks left out, reaches that far.
    static int plusOnlyLabelLeft(const QFontMetrics &metrics, const QString &caption);
    // The caption as the item stores it, without a shortcut column.
    static QString captionOf(const QString &optionText);

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawItem(const class QStyleOptionMenuItem *item, QPainter *painter,
                  const QWidget *widget) const;
    void drawEmptyArea(const QRect &rect, QPainter *painter) const;
};
