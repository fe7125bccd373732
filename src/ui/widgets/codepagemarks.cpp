/*
 * Underlines the characters that a code page reports as lost, in text boxes and in line edits.
 * Both kinds take the spans from lostCharacters() and share markFormat(), but a text box gets
 * extra selections and a line edit an input method event. For a line edit, watch() repeats the
 * marking on each change of text or cursor.
 */
#include "codepagemarks.h"

#include "core/codepage.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

QTextCharFormat CodePageMarks::markFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

int CodePageMarks::mark(QPlainTextEdit *edit, const CodePage &page)
{
    // One position per character, the paragraph breaks as line feeds.
    QString text = edit->document()->toRawText();
    // The swap is one character for one, so the spans found in this copy are also positions in the
    // document.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QList<CodePage::Span> lost = page.lostCharacters(text);
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(lost.size());
    for (const CodePage::Span &span : lost) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(edit->document());
        selection.cursor.setPosition(int(span.start));
        // Keeping the anchor selects the span: start 4 and length 2 select positions 4 to 6.
        selection.cursor.setPosition(int(span.start + span.length), QTextCursor::KeepAnchor);
        selection.format = markFormat();
        marks.append(selection);
    }
    // The whole list is replaced, so an empty one clears the earlier marks.
    edit->setExtraSelections(marks);
    return int(lost.size());
}

int CodePageMarks::mark(QLineEdit *edit, const CodePage &page)
{
    // A line edit draws formats only as an input method's: given relative to the cursor
    // and with nothing to compose, they only colour the text.
    const QList<CodePage::Span> lost = page.lostCharacters(edit->text());
    QList<QInputMethodEvent::Attribute> formats;
    for (const CodePage::Span &span : lost)
        formats.append({QInputMethodEvent::TextFormat, int(span.start) - edit->cursorPosition(),
                        int(span.length), markFormat()});
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(edit, &event);
    return int(lost.size());
}

void CodePageMarks::watch(QLineEdit *edit, const CodePage &page)
{
    // The page is captured by reference and used at each later signal.
    const auto update = [edit, &page] { mark(edit, page); };
    QObject::connect(edit, &QLineEdit::textChanged, edit, update);
    // The formats are placed relative to the cursor, so a move of the cursor alone calls for new
    // offsets.
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, update);
    // Text already in the edit raises no signal, so it is marked here.
    update();
}
