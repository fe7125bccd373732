/*
 * Measures, places and paints a one-line hint inside a thin frame. calcHintRect has to run before
 * the window is shown, because it stores the text and label width that paintHint reads later;
 * activateHint then takes the rectangle in global coordinates. Painting starts in paintEvent,
 * which draws the frame and hands the inner area to the virtual paintHint, so a derived window can
 * replace the content and keep the frame and the placement.
 */
#include "hintwindow.h"

#include "ui/widgets/accessiblefactory.h"
#include "ui/widgets/accessiblehint.h"
#include "ui/widgets/uifont.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

HintWindow::HintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
{
    AccessibleFactory::add("HintWindow", AccessibleHint::create);
    setObjectName(QString::fromLatin1(metaObject()->className()));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFont(UiFont::tahoma(8));
}

QFont HintWindow::boldFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QRect HintWindow::calcHintRect(int, const QString &hint, const QVariant &)
{
    m_hintText = hint;
    const QFontMetrics bold(boldFont());
    const QFontMetrics regular(font());
    m_labelWidth = bold.horizontalAdvance(tr("Hint")) + 8;
    const QString line = QString(hint).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The 16 covers two frame pixels, 4 before the text and 10 after it: a "Hint" 24 pixels wide
    // gives a label of 32, and a text of 100 then gives a width of 148.
    return {0, 0, m_labelWidth + 16 + regular.horizontalAdvance(line), regular.height() + 2};
}

void HintWindow::activateHint(QRect rect)
{
    // Grown before the screen tests, so that they see the final height.
    rect.setHeight(rect.height() + 4);
    // Kept on the screen it would appear on: pushed left, then right, up, then down.
    const QScreen *screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        if (rect.right() > area.right())
            rect.moveRight(area.right());
        // Tested after the right edge, so a window wider than the screen keeps its left end
        // visible; the top wins over the bottom in the same way.
        if (rect.left() < area.left())
            rect.moveLeft(area.left());
        if (rect.bottom() > area.bottom())
            rect.moveBottom(area.bottom());
        if (rect.top() < area.top())
            rect.moveTop(area.top());
    }
    setGeometry(rect);
    show();
    raise();
    update();
}

void HintWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), frameColor());
    // Moves the origin inside the frame; with the clip below, paintHint's drawing stays off the
    // frame.
    painter.translate(1, 1);
    painter.setClipRect(QRect(QPoint(0, 0), clientSize()));
    painter.setPen(Qt::black);
    paintHint(painter);
}

void HintWindow::paintHint(QPainter &painter)
{
    fillColumns(painter, m_labelWidth);
    painter.setFont(boldFont());
    textOut(painter, 4, 1, tr("Hint"));
    painter.setFont(font());
    textOut(painter, m_labelWidth + 4, 1,
            QString(m_hintText).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void HintWindow::fillColumns(QPainter &painter, int labelWidth) const
{
    const QSize client = clientSize();
    painter.fillRect(QRect(0, 0, labelWidth, client.height()), labelColor());
    painter.fillRect(QRect(labelWidth, 0, client.width() - labelWidth, client.height()),
                     bodyColor());
}

void HintWindow::textOut(QPainter &painter, int x, int y, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    painter.drawText(QRect(x, y, metrics.horizontalAdvance(text) + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
