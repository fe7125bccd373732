#include "jdropdownbutton.h"

#include "ui/widgets/ownerdrawnmenu.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Width of the drop-down part including its separator column.
constexpr int kDropDownWidth = 16;

} // namespace

JDropDownButton::JDropDownButton(QWidget *parent) : JButton(parent)
{
    resize(90, 22);
}

JDropDownButton::JDropDownButton(const QString &caption, QWidget *parent) : JDropDownButton(parent)
{
    setText(caption);
}

void JDropDownButton::setDropDownMenu(QMenu *menu)
{
    m_dropDownMenu = menu;
}

bool JDropDownButton::isOnDropDownPart(const QPoint &pos) const
{
    return pos.x() >= width() - kDropDownWidth;
}

QSize JDropDownButton::sizeHint() const
{
    return {90, 22};
}

void JDropDownButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int separator = w - kDropDownWidth;
    const auto rowsFor = [&](bool down) {
        return down ? gradientRows(colorBottom(), middleColor(), h)
                    : gradientRows(colorTop(), colorBottom(), h);
    };
    const QList<QColor> mainRows = rowsFor(isPressed());

    painter.fillRect(rect(), colorFrame());
    fillFace(painter, 1, separator - 1, mainRows);
    drawCaption(painter, QRect(QPoint(5, 4), QPoint(w - 22, h - 5)));
    if (isFocused())
        drawFocusRect(painter, QRect(QPoint(2, 2), QPoint(w - 18, h - 3)), mainRows);
    painter.fillRect(QRect(separator, 0, 1, h), colorFrame());
    fillFace(painter, w - 15, w - 2, rowsFor(m_dropDownHeld));

    if (isHot()) {
        drawHotFrame(painter);
    } else {
        const QColor top = blend(colorTop(), 0.8, colorFrame(), 0.2);
        const QColor bottom = blend(colorBottom(), 0.8, colorFrame(), 0.2);
        painter.fillRect(QRect(1, 1, 1, 1), top);
        painter.fillRect(QRect(w - 2, 1, 1, 1), top);
        painter.fillRect(QRect(1, h - 2, 1, 1), bottom);
        painter.fillRect(QRect(w - 2, h - 2, 1, 1), bottom);
    }

    // The arrow: rows of 6, 4 and 2 pixels; it stays put while the part is held.
    const int m = h / 2 - 1;
    const QColor arrow = captionColor();
    painter.fillRect(QRect(w - 11, m, 6, 1), arrow);
    painter.fillRect(QRect(w - 10, m + 1, 4, 1), arrow);
    painter.fillRect(QRect(w - 9, m + 2, 2, 1), arrow);
}

void JDropDownButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isOnDropDownPart(e->position().toPoint())) {
        // Neither a press of the button nor, later, a click.
        m_dropDownHeld = true;
        update();
        e->accept();
        return;
    }
    JButton::mousePressEvent(e);
}

void JDropDownButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && m_dropDownHeld) {
        // Qt hands us the release wherever it happens; only one over the button opens the
        // menu, one elsewhere just lets the part go.
        QPointer<JDropDownButton> self(this);
        if (rect().contains(e->position().toPoint()))
            showDropDownMenu();
        if (!self)
            return;
        m_dropDownHeld = false;
        update();
        e->accept();
        return;
    }
    JButton::mouseReleaseEvent(e);
}

void JDropDownButton::keyPressEvent(QKeyEvent *e)
{
    // The keyboard's way to the drop-down part, as a combo box opens its list.
    const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
    if ((altDown || (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier)) &&
        m_dropDownMenu) {
        e->accept();
        showDropDownMenu();
        return;
    }
    JButton::keyPressEvent(e);
}

void JDropDownButton::showDropDownMenu()
{
    if (!m_dropDownMenu)
        return;
    // Right edge on the button's right edge, top on its bottom edge.
    OwnerDrawnMenu::execRightAligned(m_dropDownMenu, mapToGlobal(QPoint(width(), height())));
}
