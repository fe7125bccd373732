#pragma once
// A label that acts as a link: link colour, hand cursor, an underline (always, or
// while the mouse is over it), and a signal when clicked. Its text is never markup.

#include <QLabel>

class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    enum Underline { UnderlinedWhileHovered, AlwaysUnderlined };

    explicit LinkLabel(const QString &text, QWidget *parent = nullptr,
                       Underline underline = UnderlinedWhileHovered);

signals:
    // A left click, or Return or Space while the label has the focus.
    void clicked();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setUnderline(bool on);

    Underline m_underline;
};
