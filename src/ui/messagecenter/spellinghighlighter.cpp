#include "spellinghighlighter.h"

#include "messaging/spellchecker.h"
#include "ui/widgets/codepagemarks.h"

#include <QTextBlock>
#include <QTextDocument>

#include <chrono>

using namespace std::chrono_literals;

SpellingHighlighter::SpellingHighlighter(SpellChecker &checker, QTextDocument *document)
    : QSyntaxHighlighter(document), m_checker(checker)
{
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &SpellingHighlighter::checkSlice);
    // Marked at once rather than on the next turn of the event loop, where the
    // marking would look like a change of the text.
    markAll();
}

void SpellingHighlighter::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        m_slices.stop();
        m_waitingBlocks.clear();
    }
    markAll();
}

void SpellingHighlighter::markAgain(const QTextBlock *block)
{
    const bool outer = !m_marking;
    m_marking = true;
    if (block)
        rehighlightBlock(*block);
    else
        rehighlight();
    if (outer)
        m_marking = false;
}

void SpellingHighlighter::highlightBlock(const QString &text)
{
    if (!m_active)
        return;
    bool unjudged = false;
    const QList<SpellChecker::Span> misspelt = m_checker.misspelt(text, &unjudged);
    // Same look as the code page's marks: a word that is both stays one red wave.
    const QTextCharFormat mark = CodePageMarks::markFormat();
    for (const SpellChecker::Span &span : misspelt)
        setFormat(int(span.start), int(span.length), mark);
    if (unjudged) {
        m_waitingBlocks.insert(currentBlock().blockNumber());
        if (!m_slices.isActive())
            m_slices.start();
    }
}

void SpellingHighlighter::checkSlice()
{
    if (!m_checker.checkPending(3ms)) {
        m_slices.start();
        return;
    }
    const QSet<int> waiting = std::exchange(m_waitingBlocks, {});
    QTextDocument *doc = document();
    if (!doc)
        return;
    if (waiting.size() * 2 > doc->blockCount()) {
        markAll();
    } else {
        for (const int number : waiting) {
            const QTextBlock block = doc->findBlockByNumber(number);
            if (block.isValid())
                markAgain(&block);
        }
    }
    // Marking again may have met words typed meanwhile.
    if (!m_slices.isActive())
        emit checked();
}
