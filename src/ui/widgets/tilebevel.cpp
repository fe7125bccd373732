/*
 * Draws a two-pixel bevel and fits it to line edits and panels. For line edits a proxy style
 * replaces the frame drawing, and apply() installs it along with the fill colour; a panel calls
 * paint() from its own paint event. TileBevel::width ties the drawing to the space reserved for
 * it, so text and child widgets stay clear of the rings.
 */
#include "tilebevel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionFrame>

namespace {

// The application's style, with the bevel for the frame of line edits.
class TileBevelStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelLineEdit) {
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
            const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            // QLineEdit reports a line width of 0 when its frame is switched off, and then only
            // the fill is drawn.
            if (!frame || frame->lineWidth > 0)
                TileBevel::paint(*painter, option->rect);
            return;
        }
        if (element == PE_FrameLineEdit) {
            TileBevel::paint(*painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // Only line edits get this width, so other widgets drawn with the style keep their usual
        // frames.
        if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit *>(widget))
            return TileBevel::width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *editStyle()
{
    // One for the whole run; it goes with the application.
    static QPointer<TileBevelStyle> style;
    // setStyle() leaves ownership with the caller, so the application is made the parent. The
    // QPointer turns null when the style is destroyed, and the next call makes a new one.
    if (!style) {
        style = new TileBevelStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void TileBevel::paint(QPainter &painter, const QRect &rect)
{
    // Two rings take two pixels on each side, so anything under 4 by 4 has no place for them.
    if (rect.width() < 2 * width || rect.height() < 2 * width)
        return;
    const auto ring = [&painter](const QRect &r, const QColor &topLeft, const QColor &bottomRight) {
        // The top and left strips stop one pixel short, which gives the top right and bottom left
        // corners to the second colour. In a rectangle 10 wide the top strip covers columns 0 to 8
        // and the right strip column 9.
        painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    ring(rect, shadow(), light());
    ring(rect.adjusted(1, 1, -1, -1), light(), shadow());
}

void TileBevel::apply(QLineEdit *edit, const QColor &fill)
{
    // A style sheet on the edit would take over its drawing from the style set next.
    edit->setStyleSheet(QString());
    edit->setStyle(editStyle());
    edit->setFrame(true);
    QPalette colours = edit->palette();
    // All three groups are set so that the fill stays the same when the window is inactive or the
    // edit disabled.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, fill);
    edit->setPalette(colours);
}

TileBevelPanel::TileBevelPanel(const QColor &fill, QWidget *parent) : QWidget(parent), m_fill(fill)
{
    // Keeps a layout's children off the bevel.
    setContentsMargins(TileBevel::width, TileBevel::width, TileBevel::width, TileBevel::width);
}

void TileBevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    TileBevel::paint(painter, rect());
}
