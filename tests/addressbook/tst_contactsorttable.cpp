#include "addressbook/contactsorttable.h"

#include <QCollator>
#include <QLocale>
#include <QTest>

#include <functional>
#include <random>

namespace {

using Edit = std::function<void(KeyedList<ContactData> &list, std::mt19937 &random)>;

ContactData *newContact(const QString &name, const QString &phone)
{
    auto *contact = new ContactData(name, 1);
    contact->isGroup = false;
    contact->phone = phone;
    return contact;
}

// Few distinct names, so that equal labels (kept in list order) are common.
QString randomName(std::mt19937 &random)
{
    static const char *const names[] = {"Ann", "ann", "Bob", "Émile", "emile", "Zoë", "", "Kai"};
    return QString::fromUtf8(names[random() % 8]);
}

void append(KeyedList<ContactData> &list, std::mt19937 &random, int count)
{
    for (int i = 0; i < count; ++i) {
        list.append(QString::number(list.size()),
                    newContact(randomName(random), QString::number(random() % 1000)));
    }
}

// The table as a first build makes it, from nothing.
ContactSortTable madeAfresh(const KeyedList<ContactData> &list, const QCollator &collator)
{
    ContactSortTable table;
    bool waited = false;
    if (auto update = table.updated(list, collator, false, waited))
        table.install(std::move(*update));
    return table;
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestContactSortTable : public QObject
{
    Q_OBJECT
private slots:
    void updateMatchesAFreshTable_data();
    void updateMatchesAFreshTable();
    void updateMadeForAnotherStateIsRefused();
    void ranksOrderAsTheCollator();

private:
    QCollator m_collator{QLocale(QLocale::English)};
};

void TestContactSortTable::updateMatchesAFreshTable_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("mayWait");
    QTest::addColumn<Edit>("edit");

    const Edit rename = [](KeyedList<ContactData> &list, std::mt19937 &random) {
        for (int i = 0; i < 20; ++i)
            list.recordAt(qsizetype(random() % quint32(list.size())))->name = randomName(random);
    };
    const Edit newPhone = [](KeyedList<ContactData> &list, std::mt19937 &random) {
        list.recordAt(qsizetype(random() % quint32(list.size())))->phone = QStringLiteral("1");
    };
    const Edit grow = [](KeyedList<ContactData> &list, std::mt19937 &random) {
        append(list, random, 7);
    };
    const Edit shrink = [](KeyedList<ContactData> &list, std::mt19937 &) {
        for (int i = 0; i < 5; ++i)
            list.removeAt(list.size() - 1);
    };
    const Edit removeInside = [](KeyedList<ContactData> &list, std::mt19937 &) {
        list.removeAt(list.size() / 3);
    };
    const Edit insertInside = [](KeyedList<ContactData> &list, std::mt19937 &) {
        list.insert(2, QStringLiteral("x"), newContact(QStringLiteral("Bob"), QStringLiteral("9")));
    };
    const Edit clearAll = [](KeyedList<ContactData> &list, std::mt19937 &) { list.clear(); };

    QTest::newRow("renames") << 300 << false << rename;
    QTest::newRow("a new phone") << 300 << false << newPhone;
    QTest::newRow("contacts added") << 300 << false << grow;
    QTest::newRow("contacts gone at the end") << 300 << false << shrink;
    QTest::newRow("one gone inside") << 300 << false << removeInside;
    QTest::newRow("one put in inside") << 300 << false << insertInside;
    QTest::newRow("all gone") << 300 << false << clearAll;
    // Every later position changes: worked out on a worker thread.
    QTest::newRow("big book, one put in inside")
        << int(ContactSortTable::BackgroundEntries) + 500 << true << insertInside;
    // A few new entries made on a worker thread, each then searched into the order.
    QTest::newRow("big book, renames")
        << int(ContactSortTable::BackgroundEntries) + 500 << true << rename;
    QTest::newRow("big book, contacts added")
        << int(ContactSortTable::BackgroundEntries) + 500 << true << grow;
    QTest::newRow("big book, a new phone")
        << int(ContactSortTable::BackgroundEntries) + 500 << true << newPhone;
}

// The table brought up to date after an edit is the one a first build makes of the
// edited list: the same labels, in the same order.
void TestContactSortTable::updateMatchesAFreshTable()
{
    QFETCH(int, size);
    QFETCH(bool, mayWait);
    QFETCH(Edit, edit);

    std::mt19937 random(7);
    KeyedList<ContactData> list;
    append(list, random, size);
    ContactSortTable table = madeAfresh(list, m_collator);
    for (int round = 0; round < 3; ++round) {
        edit(list, random);
        bool waited = false;
        std::optional<ContactSortTable::Update> update =
            table.updated(list, m_collator, mayWait, waited);
        // An edit may happen to give the list back as it was.
        if (update)
            QVERIFY(table.install(std::move(*update)));
        QVERIFY(!table.updated(list, m_collator, false, waited));

        const ContactSortTable fresh = madeAfresh(list, m_collator);
        QCOMPARE(table.order, fresh.order);
        QCOMPARE(table.rank, fresh.rank);
        QCOMPARE(table.entries.size(), fresh.entries.size());
        for (size_t i = 0; i < fresh.entries.size(); ++i) {
            QCOMPARE(table.entries[i].label.text, fresh.entries[i].label.text);
            QCOMPARE(table.entries[i].name(), fresh.entries[i].name());
            QCOMPARE(table.entries[i].phone, fresh.entries[i].phone);
        }
    }
}

// Two updates worked out from the same table: once the first is in, the second
// would patch a table it was not made for.
void TestContactSortTable::updateMadeForAnotherStateIsRefused()
{
    std::mt19937 random(3);
    KeyedList<ContactData> list;
    append(list, random, 50);
    ContactSortTable table = madeAfresh(list, m_collator);
    append(list, random, 3);
    bool waited = false;
    std::optional<ContactSortTable::Update> first = table.updated(list, m_collator, false, waited);
    list.removeAt(0);
    std::optional<ContactSortTable::Update> second = table.updated(list, m_collator, false, waited);
    QVERIFY(first && second);
    QVERIFY(table.install(std::move(*first)));
    const std::vector<qsizetype> order = table.order;
    QVERIFY(!table.install(std::move(*second)));
    QCOMPARE(table.order, order);
}

// Labels that collate equal ("Ann" and "ann", ignoring case) share a rank, so that
// ranks and the collator agree wherever the tree compares by either; others rank
// as they collate. Also after renames have gone into the order one by one.
void TestContactSortTable::ranksOrderAsTheCollator()
{
    std::mt19937 random(11);
    KeyedList<ContactData> list;
    append(list, random, 200);
    ContactSortTable table = madeAfresh(list, m_collator);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3; ++i)
            list.recordAt(qsizetype(random() % 200))->name = randomName(random);
        bool waited = false;
        if (auto update = table.updated(list, m_collator, false, waited))
            QVERIFY(table.install(std::move(*update)));
        QCollator collator = m_collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (qsizetype a = 0; a < list.size(); a += 7) {
            for (qsizetype b = 0; b < list.size(); b += 5) {
                const int c = collator.compare(ContactSortTable::labelOf(*list.recordAt(a)),
                                               ContactSortTable::labelOf(*list.recordAt(b)));
                const quint32 ra = table.rank[size_t(a)];
                const quint32 rb = table.rank[size_t(b)];
                QCOMPARE(ra < rb, c < 0);
                QCOMPARE(ra == rb, c == 0);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestContactSortTable)
#include "tst_contactsorttable.moc"
