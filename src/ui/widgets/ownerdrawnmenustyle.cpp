/*
 * Measures and paints one menu's items, panel and frame, and leaves everything else to the base
 * style. QMenu asks sizeFromContents() and pixelMetric() for its layout, then calls
 * drawPrimitive() and drawControl() to paint into the rectangles that result, so the sizes and the
 * drawing offsets have to change together. Colours and offsets come from the constants in the
 * class. The object is also an event filter on its menu, which is how submenus that arrive later
 * get a style of their own.
 */
#include "ownerdrawnmenustyle.h"

#include "ui/widgets/ownerdrawnmenu.h"

#include <QActionEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

OwnerDrawnMenuStyle::OwnerDrawnMenuStyle(QMenu *menu)
{
    // QWidget::setStyle() takes no ownership, so the menu has to be the parent for the style to be
    // freed with it.
    setParent(menu);
    setObjectName(QStringLiteral("OwnerDrawnMenuStyle"));
    menu->installEventFilter(this);
}

// QMenu appends the shortcut after a tab: "Open\tCtrl+O" gives "Open", and text without a tab
// comes back whole.
QString OwnerDrawnMenuStyle::captionOf(const QString &optionText)
{
    const qsizetype tab = optionText.indexOf(QLatin1Char('\t'));
    return tab < 0 ? optionText : optionText.left(tab);
}

int OwnerDrawnMenuStyle::plusOnlyLabelLeft(const QFontMetrics &metrics, const QString &caption)
{
    // The padded captions leave room for the label in Tahoma; a wider fallback face would
    // run the caption into it, so then the label moves right.
    QString text = caption;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    const int captionEnd = TextLeft + metrics.horizontalAdvance(text);
    // With a 3-pixel blank, an 80-pixel caption ends at 26 + 80 = 106 and the label stays at 138;
    // a 130-pixel caption ends at 156 and moves it to 159.
    return std::max<int>(PlusOnlyLeft, captionEnd + metrics.horizontalAdvance(QLatin1Char(' ')));
}

QSize OwnerDrawnMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                            const QSize &size, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // Measured in the menu's own font as the caption is stored: "&" and trailing blanks
    // count, and the default item's bold face does not.
    const QString caption = captionOf(item->text);
    const QFontMetrics metrics(widget ? widget->font() : item->font);
    // A caption of just "-" counts as a separator too. drawItem() makes the same test, and the two
    // must agree or the line would stand in a row of the wrong height.
    const bool separator =
        item->menuItemType == QStyleOptionMenuItem::Separator || caption == QLatin1String("-");
    // A 60-pixel caption makes the item 110 wide: 26 pixels before the text and 24 after it, which
    // leaves space for the submenu arrow and for the wider bold face.
    return {metrics.horizontalAdvance(caption) + ExtraWidth,
            separator ? SeparatorHeight : ItemHeight};
}

int OwnerDrawnMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                     const QWidget *widget) const
{
    // One pixel of panel width holds the frame. The vertical margin adds one blank row above and
    // below the items, while at the sides they touch the frame.
    switch (metric) {
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin: return 0;
    case PM_MenuVMargin: return 1;
    case PM_MenuDesktopFrameWidth: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int OwnerDrawnMenuStyle::styleHint(StyleHint hint, const QStyleOption *option,
                                   const QWidget *widget, QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Lets the highlight rest on disabled items, for which drawItem() has a look of its own.
    case SH_Menu_AllowActiveAndDisabled:
    // One column however long the menu is, with scroll arrows where it meets the
    // screen's edge.
    case SH_Menu_Scrollable: return 1;
    case SH_Menu_Mask:
    case SH_Menu_SupportsSections:
    case SH_Menu_FlashTriggeredItem:
    case SH_Menu_FadeOutOnHide: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void OwnerDrawnMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                        QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    // This background goes down before the items, which then paint over their own rows.
    case PE_PanelMenu: drawEmptyArea(option->rect, painter); return;
    case PE_FrameMenu:
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        {
            // Filled strips one pixel thick stay inside the rectangle, since bottom() and right()
            // name its last row and column.
            const QRect r = option->rect;
            painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), frameColor());
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), frameColor());
            painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), frameColor());
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), frameColor());
        }
        painter->restore();
        return;
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void OwnerDrawnMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                                      QPainter *painter, const QWidget *widget) const
{
    if (element == CE_MenuItem) {
        // An option of another type can't be read as a menu item and falls through to the base
        // style.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            drawItem(item, painter, widget);
            return;
        }
    }
    if (element == CE_MenuEmptyArea) {
        drawEmptyArea(option->rect, painter);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void OwnerDrawnMenuStyle::drawEmptyArea(const QRect &rect, QPainter *painter) const
{
    // The gutter runs from the top of the menu to its bottom, items or not.
    painter->fillRect(rect, itemColor());
    // The extra pixel is the frame's column: items begin one pixel in from the menu's edge, so 1 +
    // 18 ends level with the gutter that drawItem() paints.
    painter->fillRect(QRect(rect.left(), rect.top(), GutterWidth + 1, rect.height()),
                      gutterColor());
}

// Paints in layers: background, then either the separator line or the caption, the submenu arrow
// and the "Plus only" label. The painter is shared with the rest of the menu, so each way out has
// to restore it.
void OwnerDrawnMenuStyle::drawItem(const QStyleOptionMenuItem *item, QPainter *painter,
                                   const QWidget *widget) const
{
    const QRect r = item->rect;
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width(); // exclusive
    const bool highlighted = item->state & State_Selected;
    const bool enabled = item->state & State_Enabled;
    const QString caption = captionOf(item->text);

    painter->save();
    const QRect gutter(left, top, GutterWidth, r.height());
    const QRect body(left + GutterWidth, top, r.width() - GutterWidth, r.height());
    const auto outline = [&] {
        painter->fillRect(QRect(left, top, r.width(), 1), frameColor());
        painter->fillRect(QRect(left, r.bottom(), r.width(), 1), frameColor());
        painter->fillRect(QRect(left, top, 1, r.height()), frameColor());
        painter->fillRect(QRect(r.right(), top, 1, r.height()), frameColor());
    };
    // An item without the highlight shows plain gutter and body. A highlighted disabled item gets
    // a single fill across its whole width, and only an enabled one lights the gutter in a
    // separate colour.
    if (!highlighted) {
        painter->fillRect(gutter, gutterColor());
        painter->fillRect(body, itemColor());
    } else if (!enabled) {
        painter->fillRect(r, highlightColor());
        outline();
    } else {
        painter->fillRect(gutter, highlightedGutterColor());
        painter->fillRect(body, highlightColor());
        outline();
    }

    if (item->menuItemType == QStyleOptionMenuItem::Separator || caption == QLatin1String("-")) {
        // The line lies in the middle of the three rows and stops two pixels short of the right
        // edge: in an item 120 wide it starts at 22 and is 120 - 2 - 22 = 96 long.
        painter->fillRect(
            QRect(left + SeparatorLeft, top + 1, right - 2 - (left + SeparatorLeft), 1),
            frameColor());
        painter->restore();
        return;
    }

    // Only the style and colour of the menu's font change.
    QFont font = widget ? widget->font() : item->font;
    font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    painter->setFont(font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter->setPen(enabled ? textColor() : disabledTextColor());
    painter->drawText(QRect(left + TextLeft, top, right - left - TextLeft, r.height()), flags,
                      caption);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A small arrow pointing at the submenu, in the caption's colour.
        const int mid = top + r.height() / 2;
        // Four columns of height 7, 5, 3 and 1, each starting one pixel lower than the last, form
        // a triangle whose tip is at right - 9.
        for (int c = 0; c < 4; ++c)
            painter->fillRect(QRect(right - 12 + c, mid - 3 + c, 1, 7 - 2 * c),
                              painter->pen().color());
    }

    const auto *menu = qobject_cast<const QMenu *>(widget);
    // The style option carries no action, so the item is looked up by its position in the menu.
    // Drawn for any other widget, an item gets no label.
    const QAction *action = menu ? menu->actionAt(r.center()) : nullptr;
    if (action && OwnerDrawnMenu::isPlusOnly(action)) {
        painter->setPen(plusOnlyColor());
        // The metrics are those of the font just used for the caption, so a bold default item
        // pushes the label by its real width.
        const int labelLeft = left + plusOnlyLabelLeft(painter->fontMetrics(), caption);
        painter->drawText(QRect(labelLeft, top, right - labelLeft, r.height()), flags,
                          tr("(Plus Only)"));
    }
    painter->restore();
}

bool OwnerDrawnMenuStyle::eventFilter(QObject *watched, QEvent *event)
{
    // Submenus added to the menu, also later at run time, get the look too.
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) {
        const auto *actionEvent = static_cast<QActionEvent *>(event);
        if (QMenu *submenu = QMenu::menuInAction(actionEvent->action()))
            OwnerDrawnMenu::applyLook(submenu);
    }
    return QProxyStyle::eventFilter(watched, event);
}
