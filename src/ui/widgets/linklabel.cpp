#include "ui/widgets/linklabel.h"

#include "ui/widgets/uicolors.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent, Underline underline)
    : QLabel(text, parent), m_underline(underline)
{
    // A caption from elsewhere never becomes markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, UiColors::linkBlue());
    setPalette(colours);
    if (m_underline == AlwaysUnderlined)
        setUnderline(true);
}

void LinkLabel::setUnderline(bool on)
{
    QFont face = font();
    face.setUnderline(on);
    setFont(face);
}

void LinkLabel::enterEvent(QEnterEvent *e)
{
    if (m_underline == UnderlinedWhileHovered)
        setUnderline(true);
    QLabel::enterEvent(e);
}

void LinkLabel::leaveEvent(QEvent *e)
{
    if (m_underline == UnderlinedWhileHovered)
        setUnderline(false);
    QLabel::leaveEvent(e);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}
