#pragma once
// What the show-hint handler learns and may change before a hint appears.

#include <QMetaObject>
#include <QPoint>
#include <QString>
#include <QVariant>

class QWidget;

struct HintInfo {
    QWidget *control = nullptr; // the control whose hint it is
    QPoint cursorPos;           // the mouse, in the control's coordinates
    QString hintText;           // the control's tool tip; an empty text shows nothing
    QPoint hintPos;             // global top left corner of the hint window
    int hintMaxWidth = 0;       // handed to calcHintRect
    const QMetaObject *hintWindowClass =
        nullptr;         // a HintWindow class with an invokable constructor
    QVariant hintData;   // handed to calcHintRect
    bool canShow = true; // false: no hint this time
};
