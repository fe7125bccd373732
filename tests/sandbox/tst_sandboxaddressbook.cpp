// The address book commands: add, edit, move and delete contacts and groups,
// single ids and the list forms, the recursive group delete, group 0 clearing
// the book, cycles refused, and one account never touching another's book.
//
// The demo book (sandbox/demoseed.cpp): groups 101 Family > 102 Cousins,
// 103 Work > 104 Sales > 105 Europe, 106 Friends; contacts 1001, 1002 in 101,
// 1003 in 102, 1004, 1005 in 103, 1006 in 104, 1007, 1008 in 105, 1009, 1010 in
// 106, 1011 (no name) and 1012 (blocked) at the root.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QTest>

using namespace sandboxtest;
using IdList = QList<QByteArray>;

// Works only through the service's commands: a test changes the book, reads it back with groups()
// and contacts(), and compares whole records. Each test and each data row has a newly started
// service and a fresh sign-in, so ids and counts such as 12 contacts and 6 groups can be written
// down as constants.
class TestSandboxAddressBook : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void demoBookIsNested();
    void addGroupAndContact();
    void addContactWithoutName();
    void addRefusesUnknownTargets();
    void editContact();
    void editGroupRenamesAndMoves();
    void deleteContacts_data();
    void deleteContacts();
    void deleteGroups_data();
    void deleteGroups();
    void groupZeroClearsTheBook();
    void moveContacts_data();
    void moveContacts();
    void moveGroups();
    void moveGroupRefusesCycles_data();
    void moveGroupRefusesCycles();
    void otherAccountsBookIsUntouchable();

private:
    QByteArray command(const QString &name, const SandboxFixture::Pairs &pairs);
    QMap<QByteArray, Record> groups();
    QMap<QByteArray, Record> contacts();

    // Started in init() and stopped in cleanup(), so a deletion in one row is not seen by the
    // next.
    SandboxFixture m_sandbox;
    // Belongs to the service started by the same init() call and is replaced with it; it is the
    // demo account's sign-in that command(), groups() and contacts() send with.
    SandboxFixture::Session m_session;
};

void TestSandboxAddressBook::init()
{
    // If the start or the sign-in below fails, QtTest does not run the test function for that row.
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(m_session.isValid());
}

void TestSandboxAddressBook::cleanup()
{
    // QtTest calls this after a failed test too, so the next init() does not meet a service that
    // is still running.
    m_sandbox.stop();
}

// Returns the raw answer. Tests that compare it directly with "E_OK" demand that no data line
// follows, while those that pass it through code() look at the first line only.
QByteArray TestSandboxAddressBook::command(const QString &name, const SandboxFixture::Pairs &pairs)
{
    return m_sandbox.send(m_session, name, pairs);
}

// Each record holds id, parent and name; a parent of "0" means the root. Any code other than
// "E_OK" gives an empty map, so a failed read shows up as missing records in the caller's
// comparison.
QMap<QByteArray, Record> TestSandboxAddressBook::groups()
{
    const QByteArray answer = m_sandbox.send(m_session, QStringLiteral("get_groups"));
    return code(answer) == "E_OK" ? recordsById(answer) : QMap<QByteArray, Record>{};
}

// Each record has seven fields: id, group, a field that is empty in the records compared here,
// name, telephone, country and the block mark. Tests pick out single ones by position, 1 for the
// group and 6 for the block mark.
QMap<QByteArray, Record> TestSandboxAddressBook::contacts()
{
    const QByteArray answer = m_sandbox.send(m_session, QStringLiteral("get_contacts"));
    return code(answer) == "E_OK" ? recordsById(answer) : QMap<QByteArray, Record>{};
}

void TestSandboxAddressBook::demoBookIsNested()
{
    const QMap<QByteArray, Record> g = groups();
    // QMap sorts its keys as byte strings. That agrees with the numeric order here because the
    // group ids all have three digits, and the contact ids four.
    QCOMPARE(g.keys(), IdList({"101", "102", "103", "104", "105", "106"}));
    QCOMPARE(g.value("102"), Record({"102", "101", "Cousins"}));
    QCOMPARE(g.value("105"), Record({"105", "104", "Europe"}));
    const QMap<QByteArray, Record> c = contacts();
    QCOMPARE(c.size(), 12);
    // The count must hold for the contact without a name as well: empty fields are sent as such
    // and not left out, otherwise the positions behind them would shift.
    for (const Record &record : c)
        QCOMPARE(record.size(), 7);
    // The name is written as two literals because a hex escape takes in every hex digit that
    // follows; joined up, the "a" after \xa9 would become part of the number.
    QCOMPARE(c.value("1003"), Record({"1003", "102", "",
                                      "L\xc3\xa9"
                                      "a Dubois",
                                      "612345678", "32", "0"}));
    QCOMPARE(c.value("1011"), Record({"1011", "0", "", "", "7700900123", "98", "0"}));
    QCOMPARE(c.value("1012").value(6), QByteArray("1"));
}

void TestSandboxAddressBook::addGroupAndContact()
{
    const QByteArray group =
        command(QStringLiteral("add_group"), {{"group_name", " Clients "}, {"parent", "103"}});
    QCOMPARE(code(group), QByteArray("E_OK"));
    // The second answer line carries the new id. If it were missing, value(1) would be empty,
    // toInt() would give 0, and the check against 106, the highest group id in the demo book,
    // would fail.
    const QByteArray groupId = SandboxFixture::answerLines(group).value(1);
    QVERIFY(groupId.toInt() > 106);
    // The name as typed, not trimmed.
    QCOMPARE(groups().value(groupId), Record({groupId, "103", " Clients "}));

    // The new contact goes into the group just made, so the id from the answer is proved usable as
    // well. The name holds the single code page byte EB, which the service returns below as the
    // two UTF-8 bytes C3 AB.
    const QByteArray contact = command(QStringLiteral("add_contact"), {{"group_id", groupId},
                                                                       {"name", "Zo\xeb"},
                                                                       {"tel", "5551234"},
                                                                       {"country", "98"},
                                                                       {"block", "1"}});
    QCOMPARE(code(contact), QByteArray("E_OK"));
    const QByteArray contactId = SandboxFixture::answerLines(contact).value(1);
    // 1012 is the highest contact id in the demo book, so a new contact must get an id above it.
    QVERIFY(contactId.toInt() > 1012);
    QCOMPARE(contacts().value(contactId),
             Record({contactId, groupId, "", "Zo\xc3\xab", "5551234", "98", "1"}));
}

void TestSandboxAddressBook::addContactWithoutName()
{
    // An empty name is allowed for a contact, whereas addRefusesUnknownTargets() shows that a
    // group without one is refused.
    const QByteArray answer = command(
        QStringLiteral("add_contact"),
        {{"group_id", "0"}, {"name", ""}, {"tel", "12345678"}, {"country", "66"}, {"block", "0"}});
    QCOMPARE(code(answer), QByteArray("E_OK"));
    const QByteArray id = SandboxFixture::answerLines(answer).value(1);
    QCOMPARE(contacts().value(id), Record({id, "0", "", "", "12345678", "66", "0"}));
}

void TestSandboxAddressBook::addRefusesUnknownTargets()
{
    // Everything except group and country is fixed and acceptable, so a refusal can only come from
    // the one value a call gets wrong.
    const auto addContact = [this](const QByteArray &group, const QByteArray &country) {
        return code(command(QStringLiteral("add_contact"), {{"group_id", group},
                                                            {"name", "X"},
                                                            {"tel", "1"},
                                                            {"country", country},
                                                            {"block", "0"}}));
    };
    // The codes tell two kinds of error apart: a group that does not exist is "E_NOT_FOUND", while
    // an unknown country, 0 included, is "E_PARAM".
    QCOMPARE(addContact("999", "183"), QByteArray("E_NOT_FOUND"));
    QCOMPARE(addContact("101", "999"), QByteArray("E_PARAM"));
    QCOMPARE(addContact("101", "0"), QByteArray("E_PARAM"));
    QCOMPARE(code(command(QStringLiteral("add_group"), {{"group_name", "G"}, {"parent", "999"}})),
             QByteArray("E_NOT_FOUND"));
    QCOMPARE(code(command(QStringLiteral("add_group"), {{"group_name", ""}, {"parent", "0"}})),
             QByteArray("E_PARAM"));
    // A refused command must leave nothing behind, so the counts are still those of the demo book.
    QCOMPARE(contacts().size(), 12);
    QCOMPARE(groups().size(), 6);
}

void TestSandboxAddressBook::editContact()
{
    // The command replaces the whole record, not just single fields: name, group, telephone,
    // country and block mark all take the values sent, and the contact moves from group 101 to
    // 106.
    QCOMPARE(command(QStringLiteral("edit_contact"), {{"name", "Mother"},
                                                      {"group_id", "106"},
                                                      {"tel", "2025550199"},
                                                      {"country", "7"},
                                                      {"block", "1"},
                                                      {"contact_id", "1001"}}),
             QByteArray("E_OK"));
    QCOMPARE(contacts().value("1001"),
             Record({"1001", "106", "", "Mother", "2025550199", "7", "1"}));
    // The id 4242 is not in the book. Editing does not create a contact, and it does not pass over
    // the unknown id the way del_contact does.
    QCOMPARE(code(command(QStringLiteral("edit_contact"), {{"name", "X"},
                                                           {"group_id", "0"},
                                                           {"tel", "1"},
                                                           {"country", "183"},
                                                           {"block", "0"},
                                                           {"contact_id", "4242"}})),
             QByteArray("E_NOT_FOUND"));
}

void TestSandboxAddressBook::editGroupRenamesAndMoves()
{
    // The id travels under the key "id_group" here, while del_group and move_group call it
    // "group_id". Sending the old parent along makes this a plain rename.
    QCOMPARE(command(QStringLiteral("edit_group"),
                     {{"group_name", "Kin"}, {"id_group", "101"}, {"parent", "0"}}),
             QByteArray("E_OK"));
    QCOMPARE(groups().value("101"), Record({"101", "0", "Kin"}));
    // The same command with the old name and a new parent is a move: 105 goes from 104 to 106.
    QCOMPARE(command(QStringLiteral("edit_group"),
                     {{"group_name", "Europe"}, {"id_group", "105"}, {"parent", "106"}}),
             QByteArray("E_OK"));
    QCOMPARE(groups().value("105"), Record({"105", "106", "Europe"}));
    // Work below its own grandchild Sales would be a cycle.
    QCOMPARE(code(command(QStringLiteral("edit_group"),
                          {{"group_name", "Work"}, {"id_group", "103"}, {"parent", "104"}})),
             QByteArray("E_PARAM"));
    // The refused edit has left both the name and the parent as they were.
    QCOMPARE(groups().value("103"), Record({"103", "0", "Work"}));
    QCOMPARE(code(command(QStringLiteral("edit_group"),
                          {{"group_name", "X"}, {"id_group", "777"}, {"parent", "0"}})),
             QByteArray("E_NOT_FOUND"));
}

void TestSandboxAddressBook::deleteContacts_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<IdList>("gone");

    QTest::newRow("one id") << QByteArray("1001") << IdList{"1001"};
    // This is the form idList() builds, with a comma after the last id; the next row shows that
    // the service does not insist on that comma.
    QTest::newRow("list form") << QByteArray("1001,1005,") << IdList{"1001", "1005"};
    QTest::newRow("without trailing comma") << QByteArray("1001,1005") << IdList{"1001", "1005"};
    // An unknown id is no error: the command still answers "E_OK" and deletes the ids it does
    // find.
    QTest::newRow("unknown ids are skipped") << QByteArray("1001,99999,") << IdList{"1001"};
    // Contacts and groups are looked up separately, so the group id 101 matches no contact and the
    // book stays complete.
    QTest::newRow("a group id deletes no contact") << QByteArray("101,") << IdList{};
}

void TestSandboxAddressBook::deleteContacts()
{
    QFETCH(QByteArray, ids);
    QFETCH(IdList, gone);
    QCOMPARE(command(QStringLiteral("del_contact"), {{"contact_id", ids}}), QByteArray("E_OK"));
    const QMap<QByteArray, Record> c = contacts();
    // Together with the loop below this proves that exactly the expected contacts went. For
    // "1001,99999," one is gone and 11 must remain.
    QCOMPARE(c.size(), 12 - gone.size());
    for (const QByteArray &id : gone)
        QVERIFY(!c.contains(id));
    QCOMPARE(groups().size(), 6);
}

void TestSandboxAddressBook::deleteGroups_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<IdList>("groupsLeft");
    QTest::addColumn<IdList>("contactsLeft");

    // The contacts of a deleted group go with it: without 105, the contacts 1007 and 1008 are
    // missing and ten are left.
    QTest::newRow("leaf group") << QByteArray("105") << IdList{"101", "102", "103", "104", "106"}
                                << IdList{"1001", "1002", "1003", "1004", "1005",
                                          "1006", "1009", "1010", "1011", "1012"};
    // 103 takes 104 with it, and that takes 105, so the contacts 1004 to 1008 go and seven remain.
    QTest::newRow("everything below Work")
        << QByteArray("103,") << IdList{"101", "102", "106"}
        << IdList{"1001", "1002", "1003", "1009", "1010", "1011", "1012"};
    // Besides the two groups named, 102 disappears as well because it lies below 101. The contacts
    // lost are 1001 to 1003, 1009 and 1010.
    QTest::newRow("two groups") << QByteArray("101,106,") << IdList{"103", "104", "105"}
                                << IdList{"1004", "1005", "1006", "1007", "1008", "1011", "1012"};
    // 105 already goes with its parent 104. Naming it a second time must neither fail nor remove
    // more; the contacts 1006 to 1008 are gone and nine are left.
    QTest::newRow("a group and its own child")
        << QByteArray("104,105,") << IdList{"101", "102", "103", "106"}
        << IdList{"1001", "1002", "1003", "1004", "1005", "1009", "1010", "1011", "1012"};
}

void TestSandboxAddressBook::deleteGroups()
{
    QFETCH(QByteArray, ids);
    QFETCH(IdList, groupsLeft);
    QFETCH(IdList, contactsLeft);
    QCOMPARE(command(QStringLiteral("del_group"), {{"group_id", ids}}), QByteArray("E_OK"));
    // keys() comes sorted, so the expected lists have to be written in ascending order. Comparing
    // whole lists also catches a group or contact that was deleted by mistake.
    QCOMPARE(groups().keys(), groupsLeft);
    QCOMPARE(contacts().keys(), contactsLeft);
}

void TestSandboxAddressBook::groupZeroClearsTheBook()
{
    // As a group id, 0 stands for the entire book, so the contacts at the root, 1011 and 1012, go
    // too, although they are in no group.
    QCOMPARE(command(QStringLiteral("del_group"), {{"group_id", "0"}}), QByteArray("E_OK"));
    // An empty book answers with the bare code and no data lines, hence the comparison of the
    // whole answer.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_groups")), QByteArray("E_OK"));
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_contacts")), QByteArray("E_OK"));
    // The replies of the deleted contacts went with them.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_replies"), {{"all", "1"}}),
             QByteArray("E_OK"));
    // The account itself stays usable.
    QCOMPARE(code(command(QStringLiteral("add_group"), {{"group_name", "New"}, {"parent", "0"}})),
             QByteArray("E_OK"));
}

void TestSandboxAddressBook::moveContacts_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<IdList>("moved");

    QTest::newRow("list form") << QByteArray("1001,1011,") << QByteArray("106")
                               << IdList{"1001", "1011"};
    // As a target, 0 is the root and always exists, so it needs no group record.
    QTest::newRow("one id to the root") << QByteArray("1004") << QByteArray("0") << IdList{"1004"};
    QTest::newRow("deep target") << QByteArray("1009,") << QByteArray("105") << IdList{"1009"};
}

void TestSandboxAddressBook::moveContacts()
{
    QFETCH(QByteArray, ids);
    QFETCH(QByteArray, target);
    QFETCH(IdList, moved);
    // The full book is kept from before the move, so the loop can check the contacts that should
    // stay put as well as those that move.
    const QMap<QByteArray, Record> before = contacts();
    QCOMPARE(
        command(QStringLiteral("move_contact"), {{"contact_id", ids}, {"new_group_id", target}}),
        QByteArray("E_OK"));
    const QMap<QByteArray, Record> after = contacts();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        Record expected = it.value();
        // Only field 1, the group, may change. For "1001,1011," and target 106 the two records get
        // "106" there, and the other ten must come back unaltered.
        if (moved.contains(it.key()))
            expected[1] = target;
        // A contact lost in the move would give an empty record here and fail the comparison.
        QCOMPARE(after.value(it.key()), expected);
    }
}

void TestSandboxAddressBook::moveGroups()
{
    // A list with one id: 102 leaves its parent 101 and becomes a group at the root.
    QCOMPARE(command(QStringLiteral("move_group"), {{"group_id", "102,"}, {"new_group_id", "0"}}),
             QByteArray("E_OK"));
    QCOMPARE(groups().value("102"), Record({"102", "0", "Cousins"}));
    // Both groups of the list get the same new parent, though 104 was below 103 and 106 at the
    // root.
    QCOMPARE(
        command(QStringLiteral("move_group"), {{"group_id", "104,106,"}, {"new_group_id", "101"}}),
        QByteArray("E_OK"));
    const QMap<QByteArray, Record> g = groups();
    QCOMPARE(g.value("104").value(1), QByteArray("101"));
    QCOMPARE(g.value("106").value(1), QByteArray("101"));
    // What lies below a moved group moves with it.
    QCOMPARE(g.value("105").value(1), QByteArray("104"));
    // The contacts keep their group id too: 1007 is still in 105, whichever group now stands above
    // it.
    QCOMPARE(contacts().value("1007").value(1), QByteArray("105"));
}

void TestSandboxAddressBook::moveGroupRefusesCycles_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("code");

    QTest::newRow("into itself") << QByteArray("101,") << QByteArray("101")
                                 << QByteArray("E_PARAM");
    // The chain is 103, 104, 105. Moving 103 below 105 would cut all three off from the root, so
    // the service has to look at every ancestor of the target and not just at its direct parent.
    QTest::newRow("below its grandchild")
        << QByteArray("103,") << QByteArray("105") << QByteArray("E_PARAM");
    // 106 could go below 104 by itself, but 103 could not. The good id stands first on purpose: a
    // service that moved one id after another would have changed 106 before it met the error.
    QTest::newRow("one bad in a list")
        << QByteArray("106,103,") << QByteArray("104") << QByteArray("E_PARAM");
    // A missing target is reported as "E_NOT_FOUND", apart from the "E_PARAM" of a cycle.
    QTest::newRow("unknown target")
        << QByteArray("101,") << QByteArray("999") << QByteArray("E_NOT_FOUND");
}

void TestSandboxAddressBook::moveGroupRefusesCycles()
{
    QFETCH(QByteArray, ids);
    QFETCH(QByteArray, target);
    // This local hides the function code(), so the call below needs its namespace in front.
    QFETCH(QByteArray, code);
    const QMap<QByteArray, Record> before = groups();
    QCOMPARE(sandboxtest::code(command(QStringLiteral("move_group"),
                                       {{"group_id", ids}, {"new_group_id", target}})),
             code);
    QCOMPARE(groups(), before); // all or nothing
}

void TestSandboxAddressBook::otherAccountsBookIsUntouchable()
{
    QVERIFY(m_sandbox.createAccount(QStringLiteral("mallory"), QStringLiteral("pw")) > 0);
    // The second account starts with an empty book, as its first get_contacts shows; none of the
    // ids it sends below are its own.
    const SandboxFixture::Session mallory =
        m_sandbox.signIn(QStringLiteral("mallory"), QStringLiteral("pw"));
    // The raw answers are kept, not parsed records, so the comparison at the end covers every
    // byte, the order of the lines included.
    const QByteArray demoGroups = m_sandbox.send(m_session, QStringLiteral("get_groups"));
    const QByteArray demoContacts = m_sandbox.send(m_session, QStringLiteral("get_contacts"));

    QCOMPARE(m_sandbox.send(mallory, QStringLiteral("get_contacts")), QByteArray("E_OK"));
    // Another account's ids are treated like unknown ones: they are skipped and the answer is
    // "E_OK". The code alone therefore proves nothing; the comparison at the end does.
    QCOMPARE(m_sandbox.send(mallory, QStringLiteral("del_contact"), {{"contact_id", "1001,1002,"}}),
             QByteArray("E_OK"));
    // The 0 in the list clears a book, and this must be the sender's own, while 101 belongs to the
    // demo account and has to survive.
    QCOMPARE(m_sandbox.send(mallory, QStringLiteral("del_group"), {{"group_id", "101,0,"}}),
             QByteArray("E_OK"));
    QCOMPARE(code(m_sandbox.send(mallory, QStringLiteral("edit_contact"),
                                 {{"name", "X"},
                                  {"group_id", "0"},
                                  {"tel", "1"},
                                  {"country", "183"},
                                  {"block", "0"},
                                  {"contact_id", "1001"}})),
             QByteArray("E_NOT_FOUND"));
    // The target 106 exists only in the demo book, so for this account it is not found.
    QCOMPARE(code(m_sandbox.send(mallory, QStringLiteral("move_contact"),
                                 {{"contact_id", "1001,"}, {"new_group_id", "106"}})),
             QByteArray("E_NOT_FOUND"));
    // With the root as target the move is acceptable, but the contact is not the sender's, so it
    // is skipped and "E_OK" comes back without any change.
    QCOMPARE(m_sandbox.send(mallory, QStringLiteral("move_contact"),
                            {{"contact_id", "1001,"}, {"new_group_id", "0"}}),
             QByteArray("E_OK"));
    // A group of another account cannot take in new contacts either; the answer is the same as for
    // a group that does not exist.
    QCOMPARE(code(m_sandbox.send(mallory, QStringLiteral("add_contact"),
                                 {{"group_id", "101"},
                                  {"name", "X"},
                                  {"tel", "1"},
                                  {"country", "183"},
                                  {"block", "0"}})),
             QByteArray("E_NOT_FOUND"));

    // Read with the demo account's own session, both answers must equal those from before the
    // other account's attempts.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_groups")), demoGroups);
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_contacts")), demoContacts);
}

QTEST_GUILESS_MAIN(TestSandboxAddressBook)
#include "tst_sandboxaddressbook.moc"
