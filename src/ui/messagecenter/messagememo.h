#pragma once
// The message text box: plain text only; Enter asks for the message to be sent,
// Ctrl+Enter breaks the line, Ctrl+A selects everything.

#include <QPlainTextEdit>

class MessageMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MessageMemo(QWidget *parent = nullptr);

    // The text exactly as the box holds it, lines joined by LF. Unlike toPlainText()
    // it keeps no-break spaces and line separators (U+2028) as they are: what is
    // counted, sent, stored and saved must be what the user typed or loaded.
    QString messageText() const;

signals:
    // Enter without a modifier; whether that sends is the page's decision.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
