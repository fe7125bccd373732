#include "messagememo.h"

#include "messaging/spellchecker.h"
#include "ui/messagecenter/spellinghighlighter.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>

MessageMemo::MessageMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_highlighter || !m_highlighter->isMarking())
            emit messageChanged();
    });
    m_checker = std::make_unique<SpellChecker>();
    if (m_checker->isAvailable()) {
        m_highlighter = new SpellingHighlighter(*m_checker, document());
        m_highlighter->setActive(SpellChecker::switchedOn());
    } else {
        m_checker.reset();
    }
}

MessageMemo::~MessageMemo()
{
    // Taking the marks away is reported as a change of the text; nobody must hear of
    // it while the box goes. The highlighter goes first: it asks the checker.
    blockSignals(true);
    delete m_highlighter;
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

void MessageMemo::contextMenuEvent(QContextMenuEvent *e)
{
    const bool fromKeyboard = e->reason() == QContextMenuEvent::Keyboard;
    QMenu *menu = createContextMenu(e->pos(), fromKeyboard);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

QMenu *MessageMemo::createContextMenu(const QPoint &viewportPos, bool atTextCursor)
{
    QMenu *menu = createStandardContextMenu(viewportPos);
    if (m_highlighter)
        addSpellingItems(menu, atTextCursor ? textCursor() : cursorForPosition(viewportPos));
    return menu;
}

void MessageMemo::addSpellingItems(QMenu *menu, const QTextCursor &at)
{
    QAction *first = menu->actions().value(0);
    // The word under the place the menu was asked for, when it is misspelt.
    const QTextBlock block = at.block();
    const int inBlock = at.position() - block.position();
    QString word;
    int wordStart = -1;
    if (m_highlighter->isActive()) {
        for (const SpellChecker::Span &span : m_checker->words(block.text())) {
            if (span.start <= inBlock && inBlock <= span.start + span.length) {
                word = block.text().mid(span.start, span.length);
                wordStart = block.position() + int(span.start);
                break;
            }
        }
    }
    if (!word.isEmpty() && !m_checker->isCorrect(word)) {
        const QStringList offers = m_checker->suggestions(word);
        for (const QString &offer : offers) {
            auto *use = new QAction(offer, menu);
            QFont bold = use->font();
            bold.setBold(true);
            use->setFont(bold);
            connect(use, &QAction::triggered, this, [this, word, wordStart, offer] {
                // Only if the word is still there: the text may have been put back
                // while the menu was open.
                QTextCursor replace(document());
                replace.setPosition(wordStart);
                replace.setPosition(wordStart + int(word.size()), QTextCursor::KeepAnchor);
                if (replace.selectedText() == word)
                    replace.insertText(offer);
            });
            menu->insertAction(first, use);
        }
        if (offers.isEmpty()) {
            QAction *none = new QAction(tr("No suggestions"), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        auto *add = new QAction(tr("Add to dictionary"), menu);
        connect(add, &QAction::triggered, this, [this, word] {
            m_checker->addToDictionary(word);
            m_highlighter->markAll();
        });
        menu->insertAction(first, add);
        menu->insertSeparator(first);
    }
    menu->addSeparator();
    auto *toggle = menu->addAction(tr("Check spelling"));
    toggle->setCheckable(true);
    toggle->setChecked(m_highlighter->isActive());
    connect(toggle, &QAction::toggled, this, [this](bool on) {
        SpellChecker::setSwitchedOn(on);
        m_highlighter->setActive(on);
    });
}
