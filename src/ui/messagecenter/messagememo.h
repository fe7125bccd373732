#pragma once
// The message text box: plain text only; Enter asks for the message to be sent,
// Ctrl+Enter breaks the line, Ctrl+A selects everything.

#include <QPlainTextEdit>

class MessageMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MessageMemo(QWidget *parent = nullptr);

signals:
    // Enter without a modifier; whether that sends is the page's decision.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
