// The message box's spelling offscreen, with Enchant's American English dictionary:
// which ranges get the red wave (beside the code page's marks, which stay), that
// marking changes no text, and the context menu's suggestions, "Add to dictionary"
// and "Check spelling".

#include "core/codepage.h"
#include "messaging/spellchecker.h"
#include "ui/messagecenter/messagememo.h"
#include "ui/messagecenter/spellinghighlighter.h"
#include "ui/widgets/codepagemarks.h"

#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

using Range = std::pair<int, int>; // start in the block, length

// The wavy red ranges the spelling put on one paragraph.
QList<Range> waves(const MessageMemo &memo, int blockNumber)
{
    QList<Range> result;
    const QTextBlock block = memo.document()->findBlockByNumber(blockNumber);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
            range.format.underlineColor() == QColor(Qt::red))
            result.append({range.start, range.length});
    }
    return result;
}

QPoint pointAt(MessageMemo &memo, int position)
{
    QTextCursor cursor(memo.document());
    cursor.setPosition(position);
    return memo.cursorRect(cursor).center();
}

QStringList captions(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return result;
}

QAction *actionNamed(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Shows the box with a text and waits until every word of it is judged.
bool showChecked(MessageMemo &memo, const QString &text)
{
    memo.resize(300, 120);
    memo.show();
    QSignalSpy checked(memo.spelling(), &SpellingHighlighter::checked);
    memo.setPlainText(text);
    return checked.wait();
}

} // namespace

class TestMessageMemo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void misspeltWordsAreUnderlined();
    void codePageMarksStay();
    void contextMenuOffersSuggestions();
    void addToDictionary();
    void switchOffAndOn();
    void correctWordHasOnlyTheSwitch();
};

void TestMessageMemo::init()
{
    SpellChecker::setSwitchedOn(true);
    if (!SpellChecker().isAvailable())
        QSKIP("Enchant has no dictionary here (Debian: hunspell-en-us)");
}

void TestMessageMemo::misspeltWordsAreUnderlined()
{
    MessageMemo memo;
    memo.resize(300, 120);
    memo.show();
    QVERIFY(memo.spelling());
    QSignalSpy changes(&memo, &MessageMemo::messageChanged);
    QSignalSpy checked(memo.spelling(), &SpellingHighlighter::checked);
    memo.setPlainText(QStringLiteral("Helo wrld, fine\nПривет tset 42abc"));
    QVERIFY(checked.wait());
    QCOMPARE(waves(memo, 0), (QList<Range>{{0, 4}, {5, 4}}));
    QCOMPARE(waves(memo, 1), (QList<Range>{{7, 4}}));
    // Marking is no change of the text: the counter and the kept message do not run.
    QCOMPARE(changes.size(), 1);

    // Typing a word marks it too, once judged.
    QTextCursor end(memo.document());
    end.movePosition(QTextCursor::End);
    memo.setTextCursor(end);
    QTest::keyClicks(&memo, QStringLiteral(" xqzt"));
    QTRY_COMPARE(waves(memo, 1), (QList<Range>{{7, 4}, {18, 4}}));
}

void TestMessageMemo::codePageMarksStay()
{
    MessageMemo memo;
    memo.resize(300, 120);
    memo.show();
    QSignalSpy checked(memo.spelling(), &SpellingHighlighter::checked);
    memo.setPlainText(QStringLiteral("tset \u0436"));
    QCOMPARE(CodePageMarks::mark(&memo, CodePage(1252)), 1);
    QVERIFY(checked.wait());
    QCOMPARE(waves(memo, 0), (QList<Range>{{0, 4}}));
    const QList<QTextEdit::ExtraSelection> marks = memo.extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().cursor.selectionStart(), 5);
}

void TestMessageMemo::contextMenuOffersSuggestions()
{
    MessageMemo memo;
    QVERIFY(showChecked(memo, QStringLiteral("a tset here")));

    std::unique_ptr<QMenu> menu(memo.createContextMenu(pointAt(memo, 4), false));
    const QStringList items = captions(*menu);
    const qsizetype add = items.indexOf(QStringLiteral("Add to dictionary"));
    QVERIFY2(add > 0, qPrintable(items.join(u',')));
    QVERIFY(items.mid(0, add).contains(QStringLiteral("test")));
    QCOMPARE(items.value(add + 1), QStringLiteral("|"));
    QCOMPARE(items.last(), QStringLiteral("Check spelling"));
    QVERIFY(menu->actions().last()->isCheckable());
    QVERIFY(menu->actions().last()->isChecked());
    // The box's own items are still there.
    QVERIFY(!items.filter(QStringLiteral("Copy")).isEmpty());

    actionNamed(*menu, QStringLiteral("test"))->trigger();
    QCOMPARE(memo.messageText(), QStringLiteral("a test here"));
    QTRY_COMPARE(waves(memo, 0), QList<Range>{});

    // From the keyboard: the word at the text cursor.
    memo.setPlainText(QStringLiteral("speling"));
    QTextCursor cursor(memo.document());
    cursor.setPosition(3);
    memo.setTextCursor(cursor);
    menu.reset(memo.createContextMenu(QPoint(1, 1), true));
    QVERIFY(captions(*menu).contains(QStringLiteral("spelling")));
}

void TestMessageMemo::addToDictionary()
{
    QString word = QStringLiteral("Qovik");
    for (int i = 0; i < 8; ++i)
        word += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    MessageMemo memo;
    QVERIFY(showChecked(memo, QStringLiteral("hi ") + word));
    QCOMPARE(waves(memo, 0), (QList<Range>{{3, int(word.size())}}));
    std::unique_ptr<QMenu> menu(memo.createContextMenu(pointAt(memo, 5), false));
    actionNamed(*menu, QStringLiteral("Add to dictionary"))->trigger();
    QCOMPARE(waves(memo, 0), QList<Range>{});
    QCOMPARE(memo.messageText(), QStringLiteral("hi ") + word);
    // Known to every box from now on.
    MessageMemo other;
    QVERIFY(SpellChecker().isCorrect(word));
}

void TestMessageMemo::switchOffAndOn()
{
    MessageMemo memo;
    QVERIFY(showChecked(memo, QStringLiteral("tset")));
    std::unique_ptr<QMenu> menu(memo.createContextMenu(pointAt(memo, 1), false));
    menu->actions().last()->trigger();
    QVERIFY(!SpellChecker::switchedOn());
    QCOMPARE(waves(memo, 0), QList<Range>{});
    // Off: no suggestions, only the switch, unchecked.
    menu.reset(memo.createContextMenu(pointAt(memo, 1), false));
    QVERIFY(!captions(*menu).contains(QStringLiteral("Add to dictionary")));
    QVERIFY(!menu->actions().last()->isChecked());
    // A new box starts as the user left it.
    MessageMemo later;
    QVERIFY(!later.spelling()->isActive());

    menu->actions().last()->trigger();
    QVERIFY(SpellChecker::switchedOn());
    QCOMPARE(waves(memo, 0), (QList<Range>{{0, 4}}));
}

void TestMessageMemo::correctWordHasOnlyTheSwitch()
{
    MessageMemo memo;
    QVERIFY(showChecked(memo, QStringLiteral("hello there")));
    std::unique_ptr<QMenu> menu(memo.createContextMenu(pointAt(memo, 2), false));
    const QStringList items = captions(*menu);
    QVERIFY(!items.contains(QStringLiteral("Add to dictionary")));
    QCOMPARE(items.last(), QStringLiteral("Check spelling"));
    QCOMPARE(items.count(QStringLiteral("Check spelling")), 1);
}

QTEST_MAIN(TestMessageMemo)
#include "tst_messagememo.moc"
