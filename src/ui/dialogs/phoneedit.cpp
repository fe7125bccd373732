#include "phoneedit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

bool isDigits(const QString &text)
{
    return digitsOf(text).size() == text.size();
}

} // namespace

PhoneEdit::PhoneEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMethodHints(Qt::ImhDigitsOnly);
}

bool PhoneEdit::acceptsKey(const QKeyEvent *e)
{
    switch (e->key()) {
    // The deleting keys, Ctrl held or not; X11 gives Delete the character 0x7f.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    // The dialog's own keys: the focus chain, the default and the cancel button.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: break;
    }
    // Keys that type nothing (arrows, Home, Delete) edit or move; they are no characters.
    if (e->text().isEmpty())
        return true;
    // The clipboard and undo keys are commands, not typed characters.
    for (const QKeySequence::StandardKey command :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll,
          QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Delete,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
        if (e->matches(command))
            return true;
    }
    return isDigits(e->text());
}

void PhoneEdit::keyPressEvent(QKeyEvent *e)
{
    if (!acceptsKey(e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void PhoneEdit::inputMethodEvent(QInputMethodEvent *e)
{
    // An input method commits text like typing does: digits only.
    if (!isDigits(e->commitString())) {
        QInputMethodEvent digitsOnly(e->preeditString(), e->attributes());
        digitsOnly.setCommitString(digitsOf(e->commitString()), e->replacementStart(),
                                   e->replacementLength());
        QLineEdit::inputMethodEvent(&digitsOnly);
        return;
    }
    QLineEdit::inputMethodEvent(e);
}
