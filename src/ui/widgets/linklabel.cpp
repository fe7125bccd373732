/*
 * Makes a QLabel behave as a link for mouse and keyboard, both ending in the clicked() signal. The
 * look set in the constructor stays fixed except for the underline, which the hover and focus
 * handlers switch when the mode is UnderlinedWhileHovered. Each handler also passes its event to
 * QLabel, save for an activation key, which ends here.
 */
#include "ui/widgets/linklabel.h"

#include "ui/widgets/accessiblefactory.h"
#include "ui/widgets/accessiblelink.h"
#include "ui/widgets/activationkey.h"
#include "ui/widgets/uicolors.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent, Underline underline)
    : QLabel(text, parent), m_underline(underline)
{
    AccessibleFactory::add("LinkLabel", AccessibleLink::create);
    // Reached with Tab like a button, so the keyboard can follow every link.
    setFocusPolicy(Qt::TabFocus);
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
    // Qt sends the release to the label that got the press even after the pointer has left it, so
    // letting go outside cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent *e)
{
    // QLabel would let the key go on to the parent, where Return can press a dialog's default
    // button.
    if (IsActivationKey(e)) {
        e->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void LinkLabel::focusInEvent(QFocusEvent *e)
{
    // The underline shows where the keyboard is, as the mouse shows it.
    if (m_underline == UnderlinedWhileHovered)
        setUnderline(true);
    QLabel::focusInEvent(e);
}

void LinkLabel::focusOutEvent(QFocusEvent *e)
{
    // With the mouse still over the link the underline stays, and leaveEvent() removes it later.
    if (m_underline == UnderlinedWhileHovered && !underMouse())
        setUnderline(false);
    QLabel::focusOutEvent(e);
}
