#include "messagememo.h"

#include <QKeyEvent>
#include <QTextDocument>

MessageMemo::MessageMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

QString MessageMemo::messageText() const
{
    // The document keeps a paragraph separator between its lines and nothing else
    // there: a U+2029 that came in became a line break when it was inserted.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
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
