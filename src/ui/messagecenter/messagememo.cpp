#include "messagememo.h"

#include <QKeyEvent>

MessageMemo::MessageMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

void MessageMemo::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers modifiers = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (modifiers == Qt::NoModifier)
            emit enterPressed();
        else if (modifiers == Qt::ControlModifier)
            insertPlainText(QStringLiteral("\n"));
        // Shift or Alt with Enter does nothing: a line break is Ctrl+Enter only.
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_A && modifiers == Qt::ControlModifier) {
        selectAll();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}
