/*
 * Tests the look-ups that read a filled session: a contact's caption, the children of a group, and
 * the index that finds contacts by id. Before each test function, and each data row, a new session
 * is filled through the answer readers from tab-separated lines, so the tests see records as the
 * readers leave them. Countries are read before contacts, because a contact line names its country
 * by key.
 */
#include "addressbook/addressbooklookup.h"
#include "addressbook/answerreaders.h"
#include "addressbook/contactindex.h"

#include <QTest>

#include <memory>

namespace {

// Keeps the order of the records, so one comparison checks both which children come back and in
// what order.
QStringList namesOf(const QList<ContactData *> &records)
{
    QStringList names;
    for (const ContactData *record : records)
        names << record->name;
    return names;
}

} // namespace

class TestAddressBookLookup : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void contactCaption_data();
    void contactCaption();
    void childrenAreContactsThenGroups();
    void childrenByParentMatchesChildrenOfGroup();
    void contactIndexFindsTheFirstContact();

private:
    std::unique_ptr<Session> m_session;
};

void TestAddressBookLookup::init()
{
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    ReadCountries(*m_session, {QStringLiteral("1\tUS\tUnited States\t1")});
    // The last field is the name, the one before it the parent's id. Parent 99 is no group, which
    // leaves "Orphan" outside the tree.
    ReadGroups(*m_session, {QStringLiteral("10\t0\tFriends"), QStringLiteral("11\t10\tWork"),
                            QStringLiteral("12\t10\tFamily"), QStringLiteral("13\t99\tOrphan")});
    // Id 3 comes twice on purpose, under group 10 and under 0, to show which record a look-up by
    // id prefers.
    ReadContacts(*m_session,
                 {QStringLiteral("1\t10\t\tAnn\t1\t1\t0"), QStringLiteral("2\t0\t\tBob\t2\t1\t0"),
                  QStringLiteral("3\t10\t\tCid\t3\t1\t0"),
                  QStringLiteral("3\t0\t\tCid again\t3\t1\t0")},
                 {});
}

void TestAddressBookLookup::contactCaption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("withCountry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("name") << QStringLiteral("Ann") << QStringLiteral("555") << true
                          << QStringLiteral("Ann");
    // The prefix is the last field of the country line read in init(): "1" and "555" give "+1
    // 555".
    QTest::newRow("no name") << QString() << QStringLiteral("555") << true
                             << QStringLiteral("+1 555");
    // Without a country the plus sign and the space stay, only the prefix is left out.
    QTest::newRow("no name, no country")
        << QString() << QStringLiteral("555") << false << QStringLiteral("+ 555");
    QTest::newRow("nothing at all") << QString() << QString() << false << QStringLiteral("+ ");
}

void TestAddressBookLookup::contactCaption()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(bool, withCountry);
    QFETCH(QString, caption);
    ContactData contact(name, 0);
    // The same constructor also makes the group in contactIndexFindsTheFirstContact(), so the flag
    // is cleared here to get a contact.
    contact.isGroup = false;
    contact.phone = phone;
    contact.country = withCountry ? FindCountry(*m_session, QStringLiteral("1")) : nullptr;
    QCOMPARE(ContactCaption(contact), caption);
}

void TestAddressBookLookup::childrenAreContactsThenGroups()
{
    // Contacts 1 and 3 come first, then groups 11 and 12, each in answer order: "Work" stays
    // before "Family".
    QCOMPARE(namesOf(ChildrenOfGroup(*m_session, 10)),
             (QStringList{QStringLiteral("Ann"), QStringLiteral("Cid"), QStringLiteral("Work"),
                          QStringLiteral("Family")}));
    QCOMPARE(namesOf(ChildrenOfGroup(*m_session, 0)),
             (QStringList{QStringLiteral("Bob"), QStringLiteral("Cid again"),
                          QStringLiteral("Friends")}));
    // A group under a parent that is no group is still its parent's child; the
    // tree just never asks for that parent.
    QCOMPARE(namesOf(ChildrenOfGroup(*m_session, 99)), QStringList{QStringLiteral("Orphan")});
    QVERIFY(ChildrenOfGroup(*m_session, 11).isEmpty());
}

void TestAddressBookLookup::childrenByParentMatchesChildrenOfGroup()
{
    const QHash<qint32, QList<ContactData *>> all = ChildrenByParent(*m_session);
    // Only parents with children get an entry: 0, 10 and 99. Groups 11, 12 and 13 have none, and
    // the size check would catch an extra key.
    QCOMPARE(all.size(), 3);
    for (const qint32 parent : {0, 10, 99})
        QCOMPARE(all.value(parent), ChildrenOfGroup(*m_session, parent));
}

void TestAddressBookLookup::contactIndexFindsTheFirstContact()
{
    // A group with a contact's id must not be taken for it.
    auto *group = new ContactData(QStringLiteral("Group 2"), 0);
    group->id = 2;
    // Placed ahead of Bob, so a search that ignores isGroup would meet the group first.
    m_session->ContactList.insert(0, QStringLiteral("2"), group);

    const ContactIndex index(*m_session);
    for (const qint32 id : {1, 2, 3, 4}) {
        QCOMPARE(index.find(id), m_session->findContactById(id));
    }
    // The loop above would also pass if both look-ups were wrong in the same way, so the expected
    // records are named as well.
    QCOMPARE(index.find(2)->name, QStringLiteral("Bob"));
    QCOMPARE(index.find(3)->name, QStringLiteral("Cid"));
    QCOMPARE(index.find(4), nullptr);
}

QTEST_GUILESS_MAIN(TestAddressBookLookup)
#include "tst_addressbooklookup.moc"
