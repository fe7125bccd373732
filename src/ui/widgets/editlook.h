#pragma once
// The program's look for single-line edits: no border of their own, the tiled bevel
// (TileBevel) around them and a given fill.

#include "ui/widgets/uicolors.h"

#include <QColor>

class QLineEdit;

class EditLook
{
public:
    // The near-white fill of most input fields (RGB 249,249,250).
    static QColor fieldColor() { return UiColors::lightFill(); }

    static void apply(QLineEdit *edit, const QColor &fill = fieldColor());
};
