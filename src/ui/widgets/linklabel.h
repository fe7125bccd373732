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
    void clicked();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setUnderline(bool on);

    Underline m_underline;
};
