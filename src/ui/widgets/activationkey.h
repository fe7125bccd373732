#pragma once
// The keys that act like a click on a focused clickable label or picture: Return,
// Enter and Space, without modifiers.

#include <QKeyEvent>

inline bool IsActivationKey(const QKeyEvent *e)
{
    const int key = e->key();
    return e->modifiers() == Qt::NoModifier &&
           (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}
