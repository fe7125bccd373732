#pragma once
// The contact dialog's phone field: typing puts in digits only. Backspace and Delete
// (with Ctrl: a word), the keys that move the cursor or the focus, Return and Escape for the
// dialog, and the clipboard keys keep working; every other typed character is dropped.

#include <QLineEdit>

class PhoneEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PhoneEdit(QWidget *parent = nullptr);

    // Whether a typed key reaches the field.
    static bool acceptsKey(const QKeyEvent *e);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
};
