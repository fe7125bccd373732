#pragma once
// A push button painted with a vertical two-colour gradient and a thin frame with softened
// corners; it can be its window's default (Return) and cancel (Escape) button and closes a
// dialog with its modal result.

#include "ui/widgets/jmodalresult.h"

#include <QAbstractButton>
#include <QColor>
#include <QKeySequence>
#include <QList>

class JButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor ColorTop READ colorTop WRITE setColorTop)
    Q_PROPERTY(QColor ColorBottom READ colorBottom WRITE setColorBottom)
    Q_PROPERTY(QColor ColorFrame READ colorFrame WRITE setColorFrame)
    Q_PROPERTY(QColor ColorDisableFont READ colorDisableFont WRITE setColorDisableFont)
    Q_PROPERTY(QColor ColorHotTrack READ colorHotTrack WRITE setColorHotTrack)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ isCancel WRITE setCancel)
    Q_PROPERTY(bool HotTrack READ hotTrack WRITE setHotTrack)
    Q_PROPERTY(QString ShortCut READ shortCut WRITE setShortCut)

public:
    // The five colours a window gives its buttons, plus the caption colour.
    struct Colors {
        QColor top;
        QColor bottom;
        QColor frame;
        QColor disableFont;
        QColor hotTrack;
        QColor font = Qt::black;
    };
    // What a new button starts with.
    static Colors classColors();
    // What every window of the program gives its buttons.
    static Colors programColors();

    explicit JButton(QWidget *parent = nullptr);
    explicit JButton(const QString &caption, QWidget *parent = nullptr);

    QColor colorTop() const { return m_colors.top; }
    void setColorTop(const QColor &color);
    QColor colorBottom() const { return m_colors.bottom; }
    void setColorBottom(const QColor &color);
    QColor colorFrame() const { return m_colors.frame; }
    void setColorFrame(const QColor &color);
    QColor colorDisableFont() const { return m_colors.disableFont; }
    void setColorDisableFont(const QColor &color);
    QColor colorHotTrack() const { return m_colors.hotTrack; }
    void setColorHotTrack(const QColor &color) { m_colors.hotTrack = color; }
    Colors colors() const { return m_colors; }
    void setColors(const Colors &colors);

    bool isDefault() const { return m_default; }
    void setDefault(bool on);
    bool isCancel() const { return m_cancel; }
    void setCancel(bool on) { m_cancel = on; }
    JModalResult modalResult() const { return m_modalResult; }
    void setModalResult(JModalResult result) { m_modalResult = result; }
    bool hotTrack() const { return m_hotTrack; }
    void setHotTrack(bool on) { m_hotTrack = on; }
    // A key combination in its text form ("Ctrl+S"); kept for the owner, not acted on.
    QString shortCut() const;
    void setShortCut(const QString &text);

    // Whether Return reaching the window clicks this button now: the default button while
    // no other button or check box has the focus, or any button while it has the focus.
    bool isActive() const { return m_active; }

    // Return or Escape that no control of the window wanted; true when this button took it.
    bool dialogKey(int key, Qt::KeyboardModifiers modifiers);
    // The focus moved to `focused` inside this button's window.
    void focusChanged(QWidget *focused);

    QSize sizeHint() const override;

    // The caption as it fits into `width` pixels in `font`: cut with an ellipsis at the end,
    // "&" kept for the mnemonic.
    static QString elidedCaption(const QFont &font, const QString &caption, int width);
    // The caption's font: the button's own, bold for the default button.
    QFont captionFont() const;

    // The colour whose channels are the truncated sums a x wa + b x wb.
    static QColor blend(const QColor &a, double wa, const QColor &b, double wb);
    // Face colours by row for a button `height` pixels high: row 1 is `start`, the rows below
    // step towards `end` without reaching it. Rows 0 and height-1 (the frame) are invalid.
    static QList<QColor> gradientRows(const QColor &start, const QColor &end, int height);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

    bool isPressed() const { return m_pressed; }
    bool isHot() const { return m_hot; }
    bool isFocused() const { return m_focused; }
    void setPressed(bool on);
    QColor captionColor() const;
    // The colour between the two gradient colours, where a pressed face heads.
    QColor middleColor() const;

    // Painting steps shared with the drop-down variant.
    void fillFace(QPainter &painter, int x0, int x1, const QList<QColor> &rows) const;
    void drawCaption(QPainter &painter, const QRect &rect) const;
    void drawFocusRect(QPainter &painter, const QRect &rect, const QList<QColor> &rows) const;
    void drawHotFrame(QPainter &painter) const;
    void drawPlainCorners(QPainter &painter) const;

private:
    bool canFocus() const;
    void attachToWindow();
    void refreshActiveFlags();
    void applyModalResult();

    Colors m_colors;
    bool m_default = false;
    bool m_cancel = false;
    JModalResult m_modalResult = jmrNone;
    bool m_hotTrack = false;
    QKeySequence m_shortCut;

    bool m_active = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_hot = false;
};
