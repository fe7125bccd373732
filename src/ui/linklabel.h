#pragma once
// A label that acts as a link: link colour, hand cursor, underlined while the mouse
// is over it, and a signal when clicked.

#include <QLabel>

class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

    static QColor linkColor() { return {70, 108, 169}; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setUnderline(bool on);
};
