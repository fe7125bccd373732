#pragma once
// The message text box: plain text only; Enter asks for the message to be sent,
// Ctrl+Enter breaks the line, Ctrl+A selects everything. Where Enchant has a
// dictionary, misspelt words are underlined as they are typed, and the context menu
// offers what to write instead, "Add to dictionary" and the "Check spelling" switch.

#include <QPlainTextEdit>

#include <memory>

class QMenu;
class SpellChecker;
class SpellingHighlighter;

class MessageMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MessageMemo(QWidget *parent = nullptr);
    ~MessageMemo() override;

    // The text exactly as the box holds it, lines joined by LF. Unlike toPlainText()
    // it keeps no-break spaces and line separators (U+2028) as they are: what is
    // counted, sent, stored and saved must be what the user typed or loaded.
    QString messageText() const;

    // Null when spelling cannot be checked here (no Enchant, no dictionary).
    SpellingHighlighter *spelling() const { return m_highlighter; }
    // The context menu for a point of the viewport, or for the text cursor when the
    // keyboard asked for it; the caller owns it.
    QMenu *createContextMenu(const QPoint &viewportPos, bool atTextCursor);

signals:
    // Enter without a modifier; whether that sends is the page's decision.
    void enterPressed();
    // The text changed; unlike textChanged not when only its spelling marks did.
    void messageChanged();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void addSpellingItems(QMenu *menu, const QTextCursor &at);

    std::unique_ptr<SpellChecker> m_checker;
    SpellingHighlighter *m_highlighter = nullptr;
};
