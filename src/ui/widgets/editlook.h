#pragma once
// The program's look for single-line edits: no sunken border of their own, a thin
// light-blue tile frame that darkens while the edit has the focus, and a given fill.

#include "ui/widgets/uicolors.h"

#include <QColor>
#include <QString>

class QLineEdit;

class EditLook
{
public:
    // The near-white fill of most input fields (RGB 249,249,250).
    static QColor fieldColor() { return UiColors::lightFill(); }
    static QColor frameColor() { return {191, 209, 234}; }
    static QColor focusFrameColor() { return {91, 144, 196}; }

    static void apply(QLineEdit *edit, const QColor &fill = fieldColor());
    static QString styleSheet(const QColor &fill);
};
