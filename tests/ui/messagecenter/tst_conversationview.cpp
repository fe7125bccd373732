// The conversation view with long conversations: shown at once from their newest
// messages, made whole a slice at a time, and always the very document the whole
// conversation's HTML gives.

#include "protocol/resultcodes.h"
#include "ui/messagecenter/trichediturl.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fills a contact with numbered messages, gives it to a TRichEditURL and compares the outcome with
// a reference view that is handed the whole conversation as one HTML text. Up to ShownAtOnce
// messages the view is done when showConversation() returns. Beyond that it reports isBuilding(),
// and shownText() is another text browser until conversationComplete is emitted, after which
// shownText() is the view itself. The usual order is therefore fill(), showConversation(),
// waitComplete(), then expectedHtml(). Clock and time zone are fixed, so both sides format the
// same dates.
const QUrl webUrl(QStringLiteral("https://web.example:8443"));

} // namespace

class TestConversationView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shortConversationIsShownWhole();
    void longConversationEndsOnTheNewestAtOnce();
    void wholeConversationIsTheSameDocument_data();
    void wholeConversationIsTheSameDocument();
    void addedMessagesJoinTheEnd_data();
    void addedMessagesJoinTheEnd();
    void readerKeepsPlaceWhenTheWholeArrives();
    void anotherConversationOrClearStopsTheBuild();
    void resizeDuringTheBuild();

private:
    // Made anew for each caller with the same address and UTC, so the tested view and the
    // reference render by identical rules whatever the machine's time zone.
    ConversationDocument document() const { return ConversationDocument(webUrl, QTimeZone::utc()); }
    void fill(int count, int serviceDisabledEvery = 0);
    QString expectedHtml() const;
    void waitComplete();

    std::unique_ptr<ContactData> m_contact;
    std::unique_ptr<TRichEditURL> m_view;
    std::unique_ptr<TRichEditURL> m_reference;
    QDateTime m_now;
    quint32 m_next = 0;
};

void TestConversationView::init()
{
    m_contact = std::make_unique<ContactData>(QStringLiteral("Anna"), 0);
    m_contact->isGroup = false;
    m_contact->id = 3;
    m_now = QDateTime(QDate(2026, 12, 15), QTime(12, 0), QTimeZone::utc());
    m_next = QDateTime(QDate(2026, 12, 1), QTime(8, 0), QTimeZone::utc()).toSecsSinceEpoch();
    m_view = std::make_unique<TRichEditURL>(document());
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_reference = std::make_unique<TRichEditURL>(document());
    m_reference->resize(400, 300);
}

void TestConversationView::cleanup()
{
    m_view.reset();
    m_reference.reset();
    m_contact.reset();
}

// Even numbers become sent messages (sender 0), odd ones replies with ids from 1001. The ordinary
// texts hold tags, an ampersand and a link, so a slice that escaped or linked differently would
// show up in the HTML. With serviceDisabledEvery = 7 the messages 6, 13, 20 and so on are replaced
// by the service code, whichever side sent them.
void TestConversationView::fill(int count, int serviceDisabledEvery)
{
    for (int i = 0; i < count; ++i) {
        QString text =
            QStringLiteral("Message %1 <b>%1</b> & see https://example.com/?q=%1").arg(i);
        if (i % 9 == 4)
            text += QStringLiteral("\r\nand a second line ");
        if (serviceDisabledEvery > 0 && i % serviceDisabledEvery == serviceDisabledEvery - 1)
            text = ResultCode::ServiceDisabled;
        m_contact->messages.append({i % 2 == 0 ? 0 : 1000 + i, m_next, text});
        // The last ones are from today.
        m_next += 60;
    }
}

QString TestConversationView::expectedHtml() const
{
    // Taking the HTML back out of a text document puts both sides through the same toHtml(), so
    // the comparison is not about how the source was written. The reference keeps the document
    // afterwards, which wholeConversationIsTheSameDocument() uses for its plain text.
    m_reference->showDocument(document().html(*m_contact, m_now));
    return m_reference->toHtml();
}

void TestConversationView::waitComplete()
{
    // If the build is already over, the signal will not come again, and waiting for it would fail
    // after 20 seconds; hence the question first.
    if (m_view->isBuilding()) {
        QSignalSpy complete(m_view.get(), &TRichEditURL::conversationComplete);
        QVERIFY(complete.wait(20000));
    }
    QVERIFY(!m_view->isBuilding());
}

void TestConversationView::shortConversationIsShownWhole()
{
    fill(int(TRichEditURL::ShownAtOnce));
    m_view->showConversation(*m_contact, m_now);
    QVERIFY(!m_view->isBuilding());
    QCOMPARE(m_view->toHtml(), expectedHtml());
}

void TestConversationView::longConversationEndsOnTheNewestAtOnce()
{
    fill(3000);
    m_view->showConversation(*m_contact, m_now);
    QVERIFY(m_view->isBuilding());
    QTextBrowser *shown = m_view->shownText();
    QVERIFY(shown->isVisible());
    QVERIFY(shown->toPlainText().trimmed().endsWith(
        m_contact->messages.last().text.section(QLatin1Char('\n'), -1).trimmed()));
    QCOMPARE(shown->verticalScrollBar()->value(), shown->verticalScrollBar()->maximum());
    waitComplete();
    QCOMPARE(m_view->shownText(), m_view.get());
    QScrollBar *bar = m_view->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    // Without a scroll range the comparison above would hold as 0 against 0.
    QVERIFY(bar->maximum() > 0);
}

void TestConversationView::wholeConversationIsTheSameDocument_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("serviceDisabledEvery");
    QTest::newRow("one more than shown at once") << int(TRichEditURL::ShownAtOnce) + 1 << 0;
    QTest::newRow("2,000 messages") << 2000 << 0;
    QTest::newRow("replies the account may not read") << 1200 << 7;
    // Every 350th of 700 puts the code at 349 and at 699, the very last message.
    QTest::newRow("ending on one") << 700 << 350;
}

void TestConversationView::wholeConversationIsTheSameDocument()
{
    QFETCH(int, count);
    QFETCH(int, serviceDisabledEvery);
    fill(count, serviceDisabledEvery);
    m_view->showConversation(*m_contact, m_now);
    waitComplete();
    QCOMPARE(m_view->toHtml(), expectedHtml());
    QCOMPARE(m_view->toPlainText(), m_reference->toPlainText());
}

void TestConversationView::addedMessagesJoinTheEnd_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("whileBuilding");
    QTest::addColumn<QString>("added");
    QTest::newRow("short, a reply") << 5 << false << QStringLiteral("Back soon");
    QTest::newRow("short, a link") << 5 << false << QStringLiteral("see https://example.com/x");
    QTest::newRow("short, may not read") << 5 << false << QString(ResultCode::ServiceDisabled);
    QTest::newRow("long, a reply") << 1000 << false << QStringLiteral("Back soon");
    QTest::newRow("long, while it is made") << 1000 << true << QStringLiteral("Back soon ");
}

void TestConversationView::addedMessagesJoinTheEnd()
{
    QFETCH(int, count);
    QFETCH(bool, whileBuilding);
    QFETCH(QString, added);
    fill(count);
    m_view->showConversation(*m_contact, m_now);
    if (!whileBuilding)
        waitComplete();
    QCOMPARE(m_view->isBuilding(), whileBuilding);
    // For a short or finished conversation this is the view's own document, during the build that
    // of the browser shown meanwhile; the same pointer must still be shown after the next call.
    const QTextDocument *shown = m_view->shownText()->document();
    const int blocks = shown->blockCount();
    m_contact->messages.append({77, m_next, added});
    m_view->showConversation(*m_contact, m_now);
    // Added to what is shown, not shown anew.
    QCOMPARE(m_view->shownText()->document(), shown);
    QVERIFY(shown->blockCount() > blocks);
    QVERIFY(shown->toPlainText().contains(QStringLiteral("Anna (")));
    m_contact->messages.append({0, m_next + 1, QStringLiteral("Sent too")});
    m_view->showConversation(*m_contact, m_now);
    QScrollBar *bar = m_view->shownText()->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(shown->toPlainText().trimmed().endsWith(QStringLiteral("Sent too")));
    waitComplete();
    QCOMPARE(m_view->toHtml(), expectedHtml());
}

void TestConversationView::readerKeepsPlaceWhenTheWholeArrives()
{
    fill(2000);
    m_view->showConversation(*m_contact, m_now);
    QScrollBar *cover = m_view->shownText()->verticalScrollBar();
    QVERIFY(cover->maximum() > 100);
    // Placed 100 from the bottom, not from the top: the older messages come in above, so only the
    // distance to the end can stay the same.
    cover->setValue(cover->maximum() - 100);
    waitComplete();
    QScrollBar *bar = m_view->verticalScrollBar();
    QCOMPARE(bar->maximum() - bar->value(), 100);
}

void TestConversationView::anotherConversationOrClearStopsTheBuild()
{
    fill(2000);
    QSignalSpy complete(m_view.get(), &TRichEditURL::conversationComplete);
    m_view->showConversation(*m_contact, m_now);
    QVERIFY(m_view->isBuilding());
    ContactData other(QStringLiteral("Bob"), 0);
    other.isGroup = false;
    other.id = 4;
    other.messages.append({0, m_next, QStringLiteral("Hi Bob")});
    m_view->showConversation(other, m_now);
    QVERIFY(!m_view->isBuilding());
    // The date is part of the stamp because Bob's message falls on 2 December 17:20 (8:00 on the
    // 1st plus 2000 minutes), not on the day of m_now.
    QVERIFY(m_view->toPlainText().startsWith(QStringLiteral("Me (12/")));

    m_view->showConversation(*m_contact, m_now);
    QVERIFY(m_view->isBuilding());
    m_view->clearConversation();
    QVERIFY(!m_view->isBuilding());
    QVERIFY(m_view->toPlainText().isEmpty());
    // Lets the event loop run, so that a slice still queued from either stopped build would come
    // in and show itself as text or as a signal.
    QTest::qWait(50);
    QCOMPARE(complete.size(), 0);
    QVERIFY(m_view->toPlainText().isEmpty());
}

void TestConversationView::resizeDuringTheBuild()
{
    fill(1500);
    m_view->showConversation(*m_contact, m_now);
    QVERIFY(m_view->isBuilding());
    m_view->resize(320, 260);
    m_reference->resize(320, 260);
    waitComplete();
    QCOMPARE(m_view->toHtml(), expectedHtml());
    // Laid out for the new width.
    QCOMPARE(m_view->document()->pageSize().width(), qreal(m_view->viewport()->width()));
}

QTEST_MAIN(TestConversationView)
#include "tst_conversationview.moc"
