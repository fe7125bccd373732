#pragma once
// Misspelt words of a text document get the red wavy underline, as the text changes.
// A keystroke only looks words up among those already judged; words the checker has
// not seen are judged a slice of a few milliseconds at a time from the event loop,
// and their paragraphs are marked again when the slices are done. The marks are the
// layout's own formats, so they sit beside any extra selections of the editor (the
// code page's marks) rather than replacing them.

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTimer>

class SpellChecker;

class SpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    SpellingHighlighter(SpellChecker &checker, QTextDocument *document);

    // Off takes every mark away; on marks the whole text again.
    void setActive(bool active);
    // Marks the whole text again, as after a word was added to the dictionary.
    void markAll() { markAgain(nullptr); }
    bool isActive() const { return m_active; }
    // True while words wait to be judged.
    bool isChecking() const { return m_slices.isActive(); }
    // True while marks are put on text that did not change; the document reports
    // that as a change of its contents all the same.
    bool isMarking() const { return m_marking; }

signals:
    // Every word of the text has been judged and the marks show it.
    void checked();

protected:
    void highlightBlock(const QString &text) override;

private:
    void checkSlice();
    void markAgain(const QTextBlock *block);

    SpellChecker &m_checker;
    bool m_active = true;
    bool m_marking = false;
    QTimer m_slices;
    QSet<int> m_waitingBlocks;
};
