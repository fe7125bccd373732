/*
 * Draws a text label like a link and turns a left button release on it into clicked().
 */
#include "linklabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Markup in the text is shown literally, not interpreted.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, linkColor());
    setPalette(colours);
}

void LinkLabel::setUnderline(bool on)
{
    QFont plain = font();
    plain.setUnderline(on);
    setFont(plain);
}

void LinkLabel::enterEvent(QEnterEvent *e)
{
    setUnderline(true);
    QLabel::enterEvent(e);
}

void LinkLabel::leaveEvent(QEvent *e)
{
    setUnderline(false);
    QLabel::leaveEvent(e);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    // Releasing after dragging the pointer off the label is no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}
