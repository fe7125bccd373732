#pragma once
// The tiled bevel of the program's edit boxes and field panels, drawn in place of a
// border: two rings of one pixel, the outer one sunken (shadow above and on the left,
// light below and on the right) and the inner one raised (light above and on the
// left, shadow below and on the right), so that the box looks cut into the window.

#include <QColor>
#include <QWidget>

class QLineEdit;
class QPainter;
class QStyle;

class TileBevel
{
public:
    static constexpr int width = 2;
    static QColor shadow() { return {160, 160, 160}; }
    static QColor light() { return Qt::white; }

    // The bevel along the inside of rect.
    static void paint(QPainter &painter, const QRect &rect);
    // A line edit with the bevel as its frame and fill as its background; its
    // passwords show "*" for every character.
    static void apply(QLineEdit *edit, const QColor &fill);
};

// A field-coloured box inside the bevel, holding labels and borderless edits.
class TileBevelPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TileBevelPanel(const QColor &fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_fill;
};
