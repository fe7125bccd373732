#pragma once
// The gradient buttons' colour rules written out again, apart from the code under
// test, and small helpers to read a grabbed widget's pixels.

#include "ui/widgets/jbutton.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace ButtonPixels {

inline QColor mix(const QColor &a, double wa, const QColor &b, double wb)
{
    return QColor(int(a.red() * wa + b.red() * wb), int(a.green() * wa + b.green() * wb),
                  int(a.blue() * wa + b.blue() * wb));
}

// The face colour of row y of a button `height` pixels high, from s to e.
inline QColor faceRow(const QColor &s, const QColor &e, int height, int y)
{
    if (y == 1)
        return s;
    float f = 1.0f;
    for (int row = 2; row < y; ++row)
        f = float(double(f) - 1.0 / (height - 2));
    return mix(s, f, e, 1.0 - double(f));
}

inline QImage grabOf(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

inline const JButton::Colors kColors = JButton::programColors();
inline const QColor kTop = kColors.top;
inline const QColor kBottom = kColors.bottom;
inline const QColor kFrame = kColors.frame;
inline const QColor kMiddle{235, 236, 239};

} // namespace ButtonPixels
