#pragma once
// A pair of small arrow buttons that step a number within a range and show it in a
// buddy edit, which also steps it with the Up and Down keys.

#include <QTimer>
#include <QWidget>

class QLineEdit;

class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    // Sets the position (kept in range) without announcing a change.
    void setPosition(int position);
    // The edit that shows the position.
    void setBuddy(QLineEdit *edit);
    QLineEdit *buddy() const { return m_buddy; }
    // One step as a click on an arrow makes it: +1 up, -1 down.
    void step(int delta);

signals:
    // The user moves the position to newValue; sent before it is taken.
    void changing(int newValue);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void showPosition();

    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    int m_held = 0; // the arrow held down: +1, -1 or 0
    QLineEdit *m_buddy = nullptr;
    QTimer m_repeat;
};
