/*
 * Checks that MessageList reads its source on first need and only once, finds the first entry with
 * a reply id, and turns ids into keys. A counting source supplies the history, so the first test
 * can tell a list that has read from one that has not. The look-up test uses a list without a
 * source and compares indexOfReply with a plain walk.
 */
#include "core/messagelist.h"

#include <QTest>

#include <random>

namespace {

// Hands out a fixed history and counts how often it was asked.
class CountingSource : public MessageList::Source
{
public:
    // The contact id comes back as the message id, so seeing id 42 in the list proves that the 42
    // given to setSource reached this call.
    void loadMessages(qint32 contactId, MessageList &into) const override
    {
        ++calls;
        into.append(MessageData{contactId, 1, QStringLiteral("from the file")});
    }
    mutable int calls = 0;
};

// Gives the reference answer by a plain walk, with -1 for no match just as indexOfReply does, so
// the two results compare directly.
qsizetype firstWithId(const MessageList &list, qint32 id)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

class TestMessageList : public QObject
{
    Q_OBJECT
private slots:
    void readOnFirstNeedAndOnce_data();
    void readOnFirstNeedAndOnce();
    void replyLookUpFindsTheFirstEntry_data();
    void replyLookUpFindsTheFirstEntry();
    void keysAreTheReplyIds();
};

void TestMessageList::readOnFirstNeedAndOnce_data()
{
    QTest::addColumn<int>("use");
    QTest::newRow("size") << 0;
    QTest::newRow("walk") << 1;
    QTest::newRow("look-up") << 2;
    QTest::newRow("append") << 3;
}

void TestMessageList::readOnFirstNeedAndOnce()
{
    QFETCH(int, use);
    CountingSource source;
    MessageList list;
    list.setSource(&source, 42);
    QVERIFY(!list.isLoaded());
    QCOMPARE(source.calls, 0);

    switch (use) {
    case 0: QCOMPARE(list.size(), 1); break;
    case 1:
        for (const MessageData &message : list)
            QCOMPARE(message.id, 42);
        break;
    case 2: QCOMPARE(list.indexOfReply(42), 0); break;
    // The source has to be read before this entry goes in, or "sent" would stand at index 0 in the
    // check below.
    case 3: list.append(MessageData{0, 2, QStringLiteral("sent")}); break;
    }
    QVERIFY(list.isLoaded());
    QCOMPARE(source.calls, 1);
    // The file's entries come first, whatever the first use was.
    QCOMPARE(list.at(0).text, QStringLiteral("from the file"));
    list.load();
    QCOMPARE(source.calls, 1);
}

void TestMessageList::replyLookUpFindsTheFirstEntry_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("short, walked") << 10;
    QTest::newRow("long, indexed") << 500;
}

void TestMessageList::replyLookUpFindsTheFirstEntry()
{
    QFETCH(int, entries);
    std::mt19937 random(7);
    MessageList list;
    // Ids repeat, sent messages (0) are mixed in, and entries go from the middle:
    // the answer must always be the first entry with the id, as a walk finds it.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < entries; ++i)
            list.append(MessageData{qint32(random() % 40), quint32(i), QString::number(i)});
        // Asked before the removals as well, so whatever the look-up remembers by then must stay
        // right through them: removeAt(0) alone moves each remaining entry down by one.
        for (qint32 id = 1; id < 40; ++id)
            QCOMPARE(list.indexOfReply(id), firstWithId(list, id));
        list.removeAt(list.size() / 2);
        list.removeAt(0);
        for (qint32 id = 1; id < 40; ++id)
            QCOMPARE(list.indexOfReply(id), firstWithId(list, id));
    }
    // An id of 0 marks a sent message and is not found even when such entries exist; 99 lies
    // outside the ids 0 to 39 made above.
    QCOMPARE(list.indexOfReply(0), -1);
    QCOMPARE(list.indexOfReply(99), -1);
}

void TestMessageList::keysAreTheReplyIds()
{
    MessageList list;
    list.append(MessageData{0, 1, QStringLiteral("sent")});
    list.append(MessageData{17, 2, QStringLiteral("reply")});
    QCOMPARE(list.keyAt(0), QStringLiteral("-1"));
    QCOMPARE(list.keyAt(1), QStringLiteral("17"));
    QCOMPARE(list.recordAt(1)->text, QStringLiteral("reply"));
}

QTEST_GUILESS_MAIN(TestMessageList)
#include "tst_messagelist.moc"
