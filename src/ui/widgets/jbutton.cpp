/*
 * Draws a gradient push button and turns mouse, keyboard and window-level key input into clicks.
 * Input and focus events change the pressed, focused and hot flags and request a repaint, and
 * paintEvent builds the picture from those flags and the colour set. Return and Escape for the
 * window arrive through dialogKey, which relies on the active flag that focusChanged keeps; the
 * button attaches DialogKeyRouter to its window when shown or focused. A click emits clicked,
 * whose first handler, applyModalResult, records the dialog's result and queues its closing.
 */
#include "jbutton.h"

#include "ui/widgets/accessiblebutton.h"
#include "ui/widgets/accessiblefactory.h"
#include "ui/widgets/dialogkeyrouter.h"

#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace {

void pixel(QPainter &painter, int x, int y, const QColor &color)
{
    painter.fillRect(QRect(x, y, 1, 1), color);
}

// Both ends are inclusive, so x0 = 2 and x1 = 4 fill 3 pixels; a reversed range, as on a very
// narrow button, draws nothing.
void hline(QPainter &painter, int y, int x0, int x1, const QColor &color)
{
    if (x1 >= x0)
        painter.fillRect(QRect(x0, y, x1 - x0 + 1, 1), color);
}

void vline(QPainter &painter, int x, int y0, int y1, const QColor &color)
{
    if (y1 >= y0)
        painter.fillRect(QRect(x, y0, 1, y1 - y0 + 1), color);
}

bool isReturnKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isSpaceKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Select;
}

} // namespace

JButton::Colors JButton::classColors()
{
    return {QColor(238, 238, 238), QColor(209, 209, 212), QColor(136, 140, 144),
            QColor(136, 140, 144), QColor(154, 178, 213)};
}

JButton::Colors JButton::programColors()
{
    return {QColor(240, 243, 249), QColor(230, 230, 230), QColor(138, 138, 138),
            QColor(138, 138, 138), QColor(0, 0, 0)};
}

JButton::JButton(QWidget *parent) : QAbstractButton(parent), m_colors(classColors())
{
    AccessibleFactory::add("JButton", AccessibleButton::create);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted here; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(75, 22);
    m_active = m_default;
    // Connected before anyone else, so the dialog holds the result when the owner's
    // click handlers run, as they may look at it or take it back.
    connect(this, &QAbstractButton::clicked, this, &JButton::applyModalResult);
}

JButton::JButton(const QString &caption, QWidget *parent) : JButton(parent)
{
    setText(caption);
}

void JButton::setColorTop(const QColor &color)
{
    m_colors.top = color;
    update();
}

void JButton::setColorBottom(const QColor &color)
{
    m_colors.bottom = color;
    update();
}

void JButton::setColorFrame(const QColor &color)
{
    m_colors.frame = color;
    update();
}

void JButton::setColorDisableFont(const QColor &color)
{
    m_colors.disableFont = color;
    update();
}

void JButton::setColors(const Colors &colors)
{
    m_colors = colors;
    update();
}

void JButton::setDefault(bool on)
{
    if (on != m_default) {
        m_default = on;
        update();
    }
    refreshActiveFlags();
}

QString JButton::shortCut() const
{
    return m_shortCut.toString(QKeySequence::PortableText);
}

void JButton::setShortCut(const QString &text)
{
    m_shortCut = QKeySequence::fromString(text, QKeySequence::PortableText);
}

bool JButton::dialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter on the keypad carries KeypadModifier, so that one is masked out; Shift+Return or
    // Ctrl+Escape is refused.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool wanted = (isReturnKey(key) && m_active) || (key == Qt::Key_Escape && m_cancel);
    // A disabled or hidden button refuses the key and leaves it to the caller.
    if (!wanted || !canFocus())
        return false;
    click();
    return true;
}

// With a line edit or nothing focused, the default button is active. Once another button has the
// focus, the default one gives up Return and the focused one gets it, default or not.
void JButton::focusChanged(QWidget *focused)
{
    // Any button or check box with the focus takes Return for itself.
    if (qobject_cast<QAbstractButton *>(focused))
        m_active = focused == this;
    else
        m_active = m_default;
}

QSize JButton::sizeHint() const
{
    return {75, 22};
}

QColor JButton::blend(const QColor &a, double wa, const QColor &b, double wb)
{
    const auto channel = [&](int ca, int cb) {
        return qBound(0, static_cast<int>(ca * wa + cb * wb), 255);
    };
    return {channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue())};
}

QList<QColor> JButton::gradientRows(const QColor &start, const QColor &end, int height)
{
    QList<QColor> rows(qMax(height, 0));
    // Below 3 there is no row between the two frame rows; leaving here also keeps row 1 in range
    // and the divisor below above zero.
    if (height < 3)
        return rows;
    rows[1] = start;
    // The weight is a single-precision number stepped down once per row, so the last row
    // stops one step short of `end`.
    const double step = 1.0 / (height - 2);
    float f = 1.0f;
    // For height 22 the step is 0.05: rows 1 and 2 are both plain `start`, row 3 weighs it 0.95
    // and row 20 about 0.1.
    for (int y = 2; y <= height - 2; ++y) {
        rows[y] = blend(start, f, end, 1.0 - static_cast<double>(f));
        f = static_cast<float>(static_cast<double>(f) - step);
    }
    return rows;
}

bool JButton::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        const auto *shortcut = static_cast<QShortcutEvent *>(e);
        if (shortcut->key() == QKeySequence::mnemonic(text())) {
            // The mnemonic clicks at once, without the animated press.
            if (canFocus())
                click();
            // The event is used up even when the button is disabled or hidden, so the base class
            // does not handle the mnemonic as well.
            return true;
        }
    }
    return QAbstractButton::event(e);
}

void JButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // A pressed face starts at the bottom colour and heads back towards the midpoint of the two.
    const QList<QColor> rows = m_pressed ? gradientRows(m_colors.bottom, middleColor(), h)
                                         : gradientRows(m_colors.top, m_colors.bottom, h);

    // Has to cover the whole widget first: erasing is off, and the face leaves out the outermost
    // rows and columns, which keep this colour.
    painter.fillRect(rect(), m_colors.frame);
    fillFace(painter, 1, w - 2, rows);

    const QColor topCorner = blend(m_colors.top, 0.8, m_colors.frame, 0.2);
    const QColor bottomCorner = blend(m_colors.bottom, 0.8, m_colors.frame, 0.2);
    pixel(painter, 0, 0, topCorner);
    pixel(painter, w - 1, 0, topCorner);
    pixel(painter, 0, h - 1, bottomCorner);
    pixel(painter, w - 1, h - 1, bottomCorner);

    // At 75 x 22 the caption gets x 5 to 69 and y 4 to 17, clear of the focus rectangle that
    // starts at 2.
    drawCaption(painter, QRect(QPoint(5, 4), QPoint(w - 6, h - 5)));
    if (m_focused)
        drawFocusRect(painter, QRect(QPoint(2, 2), QPoint(w - 3, h - 3)), rows);
    if (m_hot)
        drawHotFrame(painter);
    else
        drawPlainCorners(painter);
}

void JButton::fillFace(QPainter &painter, int x0, int x1, const QList<QColor> &rows) const
{
    // The first and last rows hold invalid colours and belong to the frame. The size is signed, so
    // an empty list gives no pass.
    for (int y = 1; y < rows.size() - 1; ++y)
        hline(painter, y, x0, x1, rows.at(y));
}

void JButton::drawCaption(QPainter &painter, const QRect &rect) const
{
    const QFont shownFont = captionFont();
    const QString shown = elidedCaption(shownFont, text(), rect.width());
    // The clip must not outlive the caption, because the focus rectangle and corners drawn
    // afterwards lie outside it.
    painter.save();
    painter.setClipRect(rect);
    painter.setFont(shownFont);
    painter.setPen(captionColor());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
    painter.restore();
}

QString JButton::elidedCaption(const QFont &font, const QString &caption, int width)
{
    // TextShowMnemonic keeps the "&" marker out of the measured width, matching the flag
    // drawCaption draws with.
    return QFontMetrics(font).elidedText(caption, Qt::ElideRight, width, Qt::TextShowMnemonic);
}

QFont JButton::captionFont() const
{
    QFont captionFont = font();
    if (m_default)
        captionFont.setBold(true);
    return captionFont;
}

void JButton::drawFocusRect(QPainter &painter, const QRect &rect, const QList<QColor> &rows) const
{
    // The dotted focus rectangle: every other pixel of the outline inverts the face under it.
    const auto dot = [&](int x, int y) {
        // The parity of x + y picks the dots, so (2, 2) is drawn and (3, 2) is not, and the
        // pattern carries on around the corners. Rows without a face colour are skipped.
        if ((x + y) % 2 != 0 || y <= 0 || y >= rows.size() - 1)
            return;
        // The inverse is computed from the row colour instead of being read back from the screen:
        // 238 becomes 17.
        const QColor face = rows.at(y);
        pixel(painter, x, y, QColor(255 - face.red(), 255 - face.green(), 255 - face.blue()));
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        if (rect.bottom() != rect.top())
            dot(x, rect.bottom());
    }
    // The corners were done with the horizontal edges, so this pass stays between them.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        if (rect.right() != rect.left())
            dot(rect.right(), y);
    }
}

void JButton::drawHotFrame(QPainter &painter) const
{
    const int w = width();
    const int h = height();
    const QColor &hot = m_colors.hotTrack;
    // The lines come first, because the blended pixels below overwrite their ends.
    hline(painter, 1, 2, w - 3, hot);
    vline(painter, w - 2, 2, h - 3, hot);
    hline(painter, h - 2, 2, w - 3, hot);
    vline(painter, 1, 2, h - 3, hot);

    // Softens each corner by the share of the hot colour: 0.4 on the corner pixel, 0.8 on its two
    // neighbours and 0.7 on the pixel diagonally inside. Upper corners mix with the top colour,
    // lower ones with the bottom colour.
    const QColor top7 = blend(hot, 0.7, m_colors.top, 0.3);
    const QColor top4 = blend(hot, 0.4, m_colors.top, 0.6);
    const QColor top8 = blend(hot, 0.8, m_colors.top, 0.2);
    const QColor bottom7 = blend(hot, 0.7, m_colors.bottom, 0.3);
    const QColor bottom4 = blend(hot, 0.4, m_colors.bottom, 0.6);
    const QColor bottom8 = blend(hot, 0.8, m_colors.bottom, 0.2);
    pixel(painter, 2, 2, top7);
    pixel(painter, w - 3, 2, top7);
    pixel(painter, 1, 1, top4);
    pixel(painter, w - 2, 1, top4);
    for (const QPoint &p : {QPoint(1, 2), QPoint(w - 2, 2), QPoint(2, 1), QPoint(w - 3, 1)})
        pixel(painter, p.x(), p.y(), top8);
    pixel(painter, 2, h - 3, bottom7);
    pixel(painter, w - 3, h - 3, bottom7);
    pixel(painter, 1, h - 2, bottom4);
    pixel(painter, w - 2, h - 2, bottom4);
    for (const QPoint &p :
         {QPoint(1, h - 3), QPoint(w - 2, h - 3), QPoint(2, h - 2), QPoint(w - 3, h - 2)})
        pixel(painter, p.x(), p.y(), bottom8);
}

void JButton::drawPlainCorners(QPainter &painter) const
{
    const int w = width();
    const int h = height();
    // Completes the rounding begun in paintEvent: the face colour's share is 0.8 at (0, 0), 0.3
    // beside it on the frame and 0.6 at (1, 1).
    const QColor top6 = blend(m_colors.top, 0.6, m_colors.frame, 0.4);
    const QColor bottom6 = blend(m_colors.bottom, 0.6, m_colors.frame, 0.4);
    const QColor top3 = blend(m_colors.top, 0.3, m_colors.frame, 0.7);
    const QColor bottom3 = blend(m_colors.bottom, 0.3, m_colors.frame, 0.7);
    pixel(painter, 1, 1, top6);
    pixel(painter, w - 2, 1, top6);
    pixel(painter, 1, h - 2, bottom6);
    pixel(painter, w - 2, h - 2, bottom6);
    for (const QPoint &p : {QPoint(1, 0), QPoint(w - 2, 0), QPoint(0, 1), QPoint(w - 1, 1)})
        pixel(painter, p.x(), p.y(), top3);
    for (const QPoint &p :
         {QPoint(1, h - 1), QPoint(w - 2, h - 1), QPoint(0, h - 2), QPoint(w - 1, h - 2)})
        pixel(painter, p.x(), p.y(), bottom3);
}

void JButton::mousePressEvent(QMouseEvent *e)
{
    // This flag drives the look; the base class tracks separately the press that may become a
    // click.
    if (e->button() == Qt::LeftButton)
        setPressed(true);
    QAbstractButton::mousePressEvent(e);
}

void JButton::mouseReleaseEvent(QMouseEvent *e)
{
    // Cleared before the base class runs, since that call emits clicked and the handlers then find
    // the button up.
    if (e->button() == Qt::LeftButton && m_pressed)
        setPressed(false);
    // Clicks when released over the button.
    QAbstractButton::mouseReleaseEvent(e);
}

// The base class is not called, as its handler would lift the button once the held mouse leaves
// it; the place of the release decides about the click.
void JButton::mouseMoveEvent(QMouseEvent *e)
{
    // The pressed look stays while the held mouse wanders off the button.
    e->accept();
}

void JButton::keyPressEvent(QKeyEvent *e)
{
    // Return clicks on the press, whereas Space only pushes the button down here and clicks on its
    // release.
    if (isReturnKey(e->key())) {
        click();
        e->accept();
        return;
    }
    if (isSpaceKey(e->key())) {
        if (!m_pressed)
            setPressed(true);
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void JButton::keyReleaseEvent(QKeyEvent *e)
{
    if (isSpaceKey(e->key())) {
        e->accept();
        // A held key can deliver auto-repeat releases; without this test, holding Space would
        // click again and again.
        if (m_pressed && !e->isAutoRepeat()) {
            setPressed(false);
            click();
        }
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

void JButton::focusInEvent(QFocusEvent *e)
{
    attachToWindow();
    m_focused = true;
    update();
    QAbstractButton::focusInEvent(e);
}

void JButton::focusOutEvent(QFocusEvent *e)
{
    m_focused = false;
    // Dropping the press here cancels a Space still held down: its release then finds m_pressed
    // false and does not click.
    m_pressed = false;
    update();
    QAbstractButton::focusOutEvent(e);
}

void JButton::enterEvent(QEnterEvent *e)
{
    if (m_hotTrack && !m_hot) {
        m_hot = true;
        update();
    }
    QAbstractButton::enterEvent(e);
}

void JButton::leaveEvent(QEvent *e)
{
    if (m_hotTrack && m_hot) {
        m_hot = false;
        update();
    }
    QAbstractButton::leaveEvent(e);
}

void JButton::showEvent(QShowEvent *e)
{
    attachToWindow();
    QAbstractButton::showEvent(e);
}

void JButton::changeEvent(QEvent *e)
{
    // The enabled state selects the caption colour, and the font decides where the caption is cut.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
    QAbstractButton::changeEvent(e);
}

// Affects the look and the Space handling, not the down state Qt keeps for the button.
void JButton::setPressed(bool on)
{
    m_pressed = on;
    update();
}

QColor JButton::captionColor() const
{
    return isEnabled() ? m_colors.font : m_colors.disableFont;
}

QColor JButton::middleColor() const
{
    return blend(m_colors.top, 0.5, m_colors.bottom, 0.5);
}

// Focus policy plays no part here: this is the gate for dialogKey and the mnemonic. Both tests
// include the ancestors, so a button on a hidden page or a disabled panel fails.
bool JButton::canFocus() const
{
    return isEnabled() && isVisible();
}

void JButton::attachToWindow()
{
    // Only a button inside a window routes that window's keys.
    if (parentWidget())
        DialogKeyRouter::attach(window());
}

void JButton::refreshActiveFlags()
{
    // Which button is active depends on the window's focus, so the router settles it there; a
    // button without a parent simply takes its default flag.
    if (parentWidget())
        DialogKeyRouter::updateActiveFlags(window());
    else
        focusChanged(nullptr);
}

void JButton::applyModalResult()
{
    auto *dialog = qobject_cast<QDialog *>(window());
    if (!dialog)
        return;
    // Stored for jmrNone too, which replaces a result left by an earlier click.
    dialog->setResult(m_modalResult);
    if (m_modalResult == jmrNone)
        return;
    // Like a form's modal result: the dialog closes once the click has been handled, unless
    // a click handler took the result back.
    const int result = m_modalResult;
    // Queued, so the remaining click handlers run first; one that sets another result or hides the
    // dialog prevents the closing. The lambda holds a copy of the result and not the button, which
    // may be gone by then, and with the dialog as context the call is dropped if the dialog is
    // destroyed.
    QMetaObject::invokeMethod(
        dialog,
        [dialog, result] {
            if (dialog->isVisible() && dialog->result() == result)
                dialog->done(result);
        },
        Qt::QueuedConnection);
}
