/*
 * Exercises KeyedList, an ordered list of record pointers with text keys, and its use in Session.
 * Borrowing lists hold addresses of local ints, so a result is identified by its pointer; owning
 * lists hold Tracked records, whose destructor counts deletions. Several tests look a key up
 * before changing the list, so that a look-up index made earlier has to follow the change. The
 * last test runs over a table of keys that look like numbers, or nearly so.
 */
#include "core/keyedlist.h"
#include "core/session.h"

#include <QTest>

namespace {
// Adds one to the caller's counter when destroyed; the counter has to outlive the record.
struct Tracked {
    explicit Tracked(int *deaths) : deaths(deaths) {}
    ~Tracked() { ++*deaths; }
    int *deaths;
};
} // namespace

class TestKeyedList : public QObject
{
    Q_OBJECT
private slots:
    void firstOfEqualKeysAndCaseInsensitive();
    void ownershipDecidesDeletion();
    void indexFollowsChanges();
    void removeIfKeepsOrderAndDeletesOwned();
    void sessionFindsContactsNotGroups();
    void releasesCountWhatLeavesTheList();
    void keysComeBackAsGiven_data();
    void keysComeBackAsGiven();
};

void TestKeyedList::firstOfEqualKeysAndCaseInsensitive()
{
    // Borrows is essential here: an owning list would delete the addresses of these locals.
    KeyedList<int> list(KeyedList<int>::Borrows);
    int a = 1, b = 2, c = 3;
    list.append(QStringLiteral("x"), &a);
    list.append(QStringLiteral("X"), &b);
    list.append(QStringLiteral("y"), &c);
    // "x" and "X" count as the same key. Both entries stay in the list and the first one is found,
    // which is why "y" sits at index 2.
    QCOMPARE(list.find(QStringLiteral("X")), &a);
    QCOMPARE(list.indexOf(QStringLiteral("Y")), 2);
    QCOMPARE(list.find(QStringLiteral("z")), nullptr);
}

void TestKeyedList::ownershipDecidesDeletion()
{
    int deaths = 0;
    auto *one = new Tracked(&deaths);
    auto *two = new Tracked(&deaths);
    {
        // Declared before the owning list, so it is destroyed after it. By then the record is
        // gone, and the borrowing list must not touch it.
        KeyedList<Tracked> borrowing(KeyedList<Tracked>::Borrows);
        borrowing.append(QStringLiteral("1"), one);
        KeyedList<Tracked> owning;
        owning.append(QStringLiteral("1"), one);
        owning.append(QStringLiteral("2"), two);
        // takeAt() hands the record over to the caller, who deletes it; the owning list no longer
        // counts it as its own.
        Tracked *taken = owning.takeAt(1);
        QCOMPARE(taken, two);
        delete taken;
        QCOMPARE(deaths, 1);
    }
    // The second deletion is record one, deleted once by the owning list although two lists held
    // it.
    QCOMPARE(deaths, 2);
}

void TestKeyedList::indexFollowsChanges()
{
    KeyedList<int> list(KeyedList<int>::Borrows);
    int v[4] = {0, 1, 2, 3};
    list.append(QStringLiteral("a"), &v[0]);
    QCOMPARE(list.find(QStringLiteral("a")), &v[0]); // builds the index
    list.append(QStringLiteral("b"), &v[1]);
    // The list is now b, a, b. The first match goes by position and not by age, so the newer
    // record in front must be found.
    list.insert(0, QStringLiteral("b"), &v[2]);
    QCOMPARE(list.find(QStringLiteral("b")), &v[2]);
    // With the front entry gone the older "b", now at index 1, has to be found again.
    list.takeAt(0);
    QCOMPARE(list.find(QStringLiteral("b")), &v[1]);
    list.clear();
    QCOMPARE(list.find(QStringLiteral("a")), nullptr);
}

void TestKeyedList::removeIfKeepsOrderAndDeletesOwned()
{
    int deaths = 0;
    KeyedList<Tracked> owning;
    QList<Tracked *> records;
    for (int i = 0; i < 5; ++i) {
        records << new Tracked(&deaths);
        owning.append(QString::number(i), records.last());
    }
    QCOMPARE(owning.find(QStringLiteral("3")), records.at(3)); // builds the index
    // The predicate sees records, not keys. The two matching records are deleted, so their
    // pointers in the records list must not be followed afterwards.
    const qsizetype removed =
        owning.removeIf([&](const Tracked *t) { return t == records.at(1) || t == records.at(3); });
    QCOMPARE(removed, 2);
    QCOMPARE(deaths, 2);
    QCOMPARE(owning.size(), 3);
    QCOMPARE(owning.keyAt(0), QStringLiteral("0"));
    QCOMPARE(owning.keyAt(1), QStringLiteral("2"));
    QCOMPARE(owning.keyAt(2), QStringLiteral("4"));
    QCOMPARE(owning.find(QStringLiteral("3")), nullptr);
    // Entry "4" has moved from index 4 to index 2, so a position remembered from before the
    // removal would be wrong.
    QCOMPARE(owning.find(QStringLiteral("4")), records.at(4));

    KeyedList<int> borrowing(KeyedList<int>::Borrows);
    int v = 7;
    borrowing.append(QStringLiteral("a"), &v);
    QCOMPARE(borrowing.removeIf([](const int *) { return true; }), 1);
    QVERIFY(borrowing.isEmpty());
    QCOMPARE(v, 7);
}

void TestKeyedList::releasesCountWhatLeavesTheList()
{
    // A pointer taken before a wait is good while nothing left the list meanwhile.
    KeyedList<int> list(KeyedList<int>::Borrows);
    int a = 1, b = 2, c = 3;
    list.append(QStringLiteral("a"), &a);
    list.append(QStringLiteral("b"), &b);
    list.insert(0, QStringLiteral("c"), &c);
    // Adding does not count, not even an insert in front that shifts the other entries.
    QCOMPARE(list.releases(), quint64(0));
    (void)list.takeAt(0);
    QCOMPARE(list.releases(), quint64(1));
    // A removal that matches nothing leaves the count alone, so pointers held by a caller are
    // still good.
    QCOMPARE(list.removeIf([](const int *) { return false; }), 0);
    QCOMPARE(list.releases(), quint64(1));
    QCOMPARE(list.removeIf([&b](const int *record) { return record == &b; }), 1);
    QCOMPARE(list.releases(), quint64(2));
    (void)list.exchange({});
    // After takeAt() took c and removeIf() took b, only a was left; exchanging the content for an
    // empty list lets it go.
    QCOMPARE(list.releases(), quint64(3));
    list.clear(); // nothing left in it
    QCOMPARE(list.releases(), quint64(3));
    list.append(QStringLiteral("a"), &a);
    list.clear();
    QCOMPARE(list.releases(), quint64(4));
}

void TestKeyedList::sessionFindsContactsNotGroups()
{
    Session session;
    auto *group = new ContactData(QStringLiteral("Friends"), 0);
    group->id = 7;
    // The group and the contact below share the id 7 on purpose: the look-up must return the
    // contact and not the group.
    session.GroupList.append(QStringLiteral("7"), group);
    // The same group pointer is now in two lists, so it may be deleted through only one of them.
    session.GroupsByParent.append(QStringLiteral("0"), group);
    auto *contact = new ContactData(QStringLiteral("Anna"), 7);
    contact->isGroup = false;
    contact->id = 7;
    session.ContactList.append(QStringLiteral("7"), contact);
    QCOMPARE(session.findContactById(7), contact);
    QCOMPARE(session.findContactById(8), nullptr);
    session.freeLists();
    QVERIFY(session.GroupList.isEmpty());
    QVERIFY(session.GroupsByParent.isEmpty());
}

void TestKeyedList::keysComeBackAsGiven_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sameKey");  // found by a look-up with this text
    QTest::addColumn<QString>("otherKey"); // not found with this one
    // "012345" has the same numeric value but is a different text, hence a different key.
    QTest::newRow("number") << "12345"
                            << "12345"
                            << "012345";
    QTest::newRow("zero") << "0"
                          << "0"
                          << "-0";
    QTest::newRow("negative") << "-17"
                              << "-17"
                              << "17";
    // The two ends of the 32-bit range follow; without its minus sign the smallest value no longer
    // fits.
    QTest::newRow("smallest") << "-2147483648"
                              << "-2147483648"
                              << "2147483648";
    QTest::newRow("largest") << "2147483647"
                             << "2147483647"
                             << "-2147483647";
    // Cut to 32 bits, 2147483648 would wrap to -2147483648, which is exactly the key that must not
    // match.
    QTest::newRow("beyond 32 bits") << "2147483648"
                                    << "2147483648"
                                    << "-2147483648";
    QTest::newRow("leading zero") << "007"
                                  << "007"
                                  << "7";
    QTest::newRow("minus zero") << "-0"
                                << "-0"
                                << "0";
    // Number parsers commonly read "+5", and " 5" below, as 5; kept that way, the key would lose
    // its own text.
    QTest::newRow("plus") << "+5"
                          << "+5"
                          << "5";
    QTest::newRow("blank") << " 5"
                           << " 5"
                           << "5";
    // An empty key is a valid key and is not the same as zero.
    QTest::newRow("empty") << ""
                           << ""
                           << "0";
    // Look-up ignores case, yet the key reads back as "Ab"; a trailing blank makes it another key.
    QTest::newRow("letters") << "Ab"
                             << "aB"
                             << "ab ";
    // Arabic-Indic digits one and two: digits to Unicode, but not the same text as "12".
    QTest::newRow("digits beyond ASCII") << "\u0661\u0662"
                                         << "\u0661\u0662"
                                         << "12";
}

// Keys that are plain numbers are kept as numbers: every key still reads back as the
// very text it was given and is found as before.
void TestKeyedList::keysComeBackAsGiven()
{
    QFETCH(QString, key);
    QFETCH(QString, sameKey);
    QFETCH(QString, otherKey);
    KeyedList<int> list(KeyedList<int>::Borrows);
    int first = 1;
    int second = 2;
    // This entry comes first so that the key under test sits at index 1 and not at the front.
    list.append(QStringLiteral("x"), &second);
    list.append(key, &first);
    QCOMPARE(list.keyAt(1), key);
    QCOMPARE(list.at(1).key.toString(), key);
    QCOMPARE(list.find(sameKey), &first);
    QCOMPARE(list.indexOf(otherKey), -1);
    // Also when the index was made before the entry came.
    KeyedList<int> indexed(KeyedList<int>::Borrows);
    indexed.append(QStringLiteral("x"), &second);
    // Looks for the key while it is absent, so the entries added next must still reach an index
    // made without them.
    QCOMPARE(indexed.indexOf(key), -1);
    indexed.append(key, &first);
    // The key is added a second time with another record; the first must still win.
    indexed.append(key, &second);
    QCOMPARE(indexed.find(sameKey), &first);
    // A copied key must keep its text and equal the key of the other entry, which was made
    // separately from the same text.
    const ListKey copy = indexed.at(1).key;
    QCOMPARE(copy.toString(), key);
    QVERIFY(copy == indexed.at(2).key);
}

QTEST_GUILESS_MAIN(TestKeyedList)
#include "tst_keyedlist.moc"
