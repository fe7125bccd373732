// The address book editing without a service: the rules of the "Move to group" menu
// as a table, the notice for an operation's results, the group name an edit keeps,
// and how deletions and moves change the session's lists so that a rebuild of the
// tree shows what the user left.

#include "addressbook/addressbookchanges.h"
#include "addressbook/addressbookeditor.h"
#include "addressbook/answerreaders.h"
#include "addressbook/contacttreemodel.h"
#include "core/userfeedback.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "settings/oviksettings.h"
#include "support/treepath.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Asks nothing and shows nothing: the rules tested here never reach it.
class SilentFeedback : public UserFeedback
{
public:
    void ShowBusy(QObject *, const QString &) override {}
    void SetBusyText(const QString &) override {}
    void HideBusy() override {}
    void SetBusyCancel(std::function<void()>) override {}
    void ShowNotice(QObject *, const QString &) override {}
    bool AskYesNo(QObject *, const QString &, const QString &) override { return false; }
    void ShowInformation(QObject *, const QString &, const QString &) override {}
    void OpenWebAddress(const QUrl &) override {}
    bool ReSignIn() override { return false; }
};

} // namespace

// The address book of every test:
//
// Root
//   Anna              id 1
//   Family            group 20
//     Eve             id 7
//     Cousins         group 21
//       Zed           id 9
//   Friends           group 10
//     Carl            id 4
//     Empty           group 12
//     Work            group 11
//       Dora          id 5
//       Finn          id 6
class TestAddressBookEditor : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and around each row of a
    // data-driven one, so changes made to the address book in one test or row do not reach the
    // next.
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data, which fills the table;
    // the plain slot then runs once per row.
    void moveMenu_data();
    void moveMenu();
    void moveMenuOfADeepTree();
    void failureNotice_data();
    void failureNotice();
    void trimmedGroupName_data();
    void trimmedGroupName();
    void targetGroupOfAnAdd_data();
    void targetGroupOfAnAdd();

    void treeChangesInPlaceKeepPersistentNodes();
    void removedGroupTakesEverythingBelowItFromTheLists();
    void movedRecordsStayWhereTheyWentAfterARebuild();
    void addedRecordsSurviveARebuild();

private:
    // Paths are node labels joined by slashes, starting at the root, as in "Root/Friends/Carl".
    QModelIndex node(const QString &path) const;
    QModelIndexList nodes(const QStringList &paths) const;
    QStringList childLabels(const QString &path) const;
    static QString describe(const MoveMenu &menu, int item);

    // Declared in the order init() builds them, since later objects are constructed from earlier
    // ones. Member destruction runs the other way round, so the order also holds without
    // cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<OvikSettings> m_settings;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<CommandChannel> m_channel;
    SilentFeedback m_feedback;
    std::unique_ptr<ContactTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<AddressBookEditor> m_editor;
};

void TestAddressBookEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<OvikSettings>(m_dir->path(), CodePage(1252), nullptr, false);
    m_settings->SelectUser(QStringLiteral("alice"));
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    ReadCountries(*m_session, {QStringLiteral("183\tUS\tUnited States\t1")});
    // The tab-separated fields are the group's id, its parent's id and its name. Parent 0 is the
    // root, so "11\t10\tWork" puts Work inside Friends.
    ReadGroups(*m_session, {QStringLiteral("10\t0\tFriends"), QStringLiteral("11\t10\tWork"),
                            QStringLiteral("12\t10\tEmpty"), QStringLiteral("20\t0\tFamily"),
                            QStringLiteral("21\t20\tCousins")});
    // The first field is the contact's id, the second its group's id and the fourth its label: the
    // line of Dora starts with 5 and 11, which puts her in Work.
    ReadContacts(
        *m_session,
        {QStringLiteral("1\t0\t\tAnna\t111\t183\t0"), QStringLiteral("4\t10\t\tCarl\t444\t183\t0"),
         QStringLiteral("5\t11\t\tDora\t555\t183\t0"), QStringLiteral("6\t11\t\tFinn\t666\t183\t0"),
         QStringLiteral("7\t20\t\tEve\t777\t183\t0"), QStringLiteral("9\t21\t\tZed\t999\t183\t0")},
        {});
    CommandChannel::Config config;
    // A loopback address, so a command sent by mistake would not leave this machine.
    config.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:1/ovik/"));
    m_channel = std::make_unique<CommandChannel>(*m_session, config);
    // The fixed English collator keeps the expected label order the same whatever locale the
    // machine uses.
    m_model = std::make_unique<ContactTreeModel>(*m_session, *m_settings,
                                                 QCollator(QLocale(QLocale::English)));
    // The tester listens to the model's signals and reports broken index or row bookkeeping as a
    // test failure. It is attached before the first rebuild so that this rebuild is checked as
    // well.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->RebuildTree(QString());
    m_editor = std::make_unique<AddressBookEditor>(*m_session, *m_channel, m_feedback, *m_model);
}

void TestAddressBookEditor::cleanup()
{
    // Reverse order of init(): the editor holds on to the model, channel and session given to it,
    // and the tester watches the model, so the users go before what they use.
    m_editor.reset();
    m_tester.reset();
    m_model.reset();
    m_channel.reset();
    m_session.reset();
    m_settings.reset();
    m_dir.reset();
}

QModelIndex TestAddressBookEditor::node(const QString &path) const
{
    return NodeAt(m_model.get(), path);
}

QModelIndexList TestAddressBookEditor::nodes(const QStringList &paths) const
{
    QModelIndexList found;
    // The order of the paths is kept, so the last path of a row is also the last index of the
    // selection.
    for (const QString &path : paths)
        found << node(path);
    return found;
}

QStringList TestAddressBookEditor::childLabels(const QString &path) const
{
    return ChildLabelsAt(m_model.get(), path);
}

// The visible items as "caption[children]"; a clickable item shows ">" and the id
// of the group it moves into.
QString TestAddressBookEditor::describe(const MoveMenu &menu, int number)
{
    const MoveMenu::Item &item = menu.item(number);
    QString text = item.caption;
    // The group is read only for a clickable item. Empty, with id 12, becomes "Empty>12", while
    // the heading of a submenu stays a bare caption.
    if (item.clickable)
        text += QLatin1Char('>') + QString::number(item.group->id);
    QStringList children;
    // Children are item numbers within the same menu, not items, so each one is looked up again
    // and described recursively. Invisible ones are dropped here, and an item left with no visible
    // child gets no brackets.
    for (const int child : item.children) {
        if (menu.item(child).visible)
            children << describe(menu, child);
    }
    if (!children.isEmpty())
        text += QLatin1Char('[') + children.join(QLatin1Char('|')) + QLatin1Char(']');
    return text;
}

void TestAddressBookEditor::moveMenu_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("menu");

    // The Friends branch when nothing in it is ruled out, shared by several rows. A group without
    // subgroups is clickable itself, like Empty and Work; one with subgroups opens a submenu whose
    // first item chooses the group, followed by a "-" line.
    const QString friendsAll = QStringLiteral("Friends[Choose this group>10|-|Empty>12|Work>11]");
    // Anna is already in the root, so the root's own choose item is missing, together with the "-"
    // line after it.
    QTest::newRow("a contact at the top: not the root")
        << QStringList{QStringLiteral("Root/Anna")} << true
        << QStringLiteral("Root[Family[Choose this group>20|-|Cousins>21]|") + friendsAll +
               QLatin1Char(']');
    // Family loses its choose item because Eve is in it, but stays as the way to Cousins.
    QTest::newRow("a contact in a group: not its group, which still leads further")
        << QStringList{QStringLiteral("Root/Family/Eve")} << true
        << QStringLiteral("Root[Choose this group>0|-|Family[Cousins>21]|") + friendsAll +
               QLatin1Char(']');
    // Work has no subgroups to lead to, so it disappears entirely, while its parent Friends can
    // still be chosen.
    QTest::newRow("a deep contact: only its own group goes")
        << QStringList{QStringLiteral("Root/Friends/Work/Dora")} << true
        << QStringLiteral("Root[Choose this group>0|-|Family[Choose this group>20|-|Cousins>21]|"
                          "Friends[Choose this group>10|-|Empty>12]]");
    // The root is ruled out as the present parent, and Cousins because it lies inside Family. Only
    // the Friends branch remains.
    QTest::newRow("a group: not itself, its parent or anything below it")
        << QStringList{QStringLiteral("Root/Family")} << true
        << QStringLiteral("Root[") + friendsAll + QLatin1Char(']');
    // Family is the present parent and its only subgroup is the moved one, so its submenu would be
    // empty.
    QTest::newRow("a group whose parent offers nothing else is left out")
        << QStringList{QStringLiteral("Root/Family/Cousins")} << true
        << QStringLiteral("Root[Choose this group>0|-|") + friendsAll + QLatin1Char(']');
    QTest::newRow("two contacts of one group")
        << QStringList{QStringLiteral("Root/Friends/Work/Dora"),
                       QStringLiteral("Root/Friends/Work/Finn")}
        << true
        << QStringLiteral("Root[Choose this group>0|-|Family[Choose this group>20|-|Cousins>21]|"
                          "Friends[Choose this group>10|-|Empty>12]]");
    // The exclusions add up: Friends is the parent of both, and Work cannot go into itself. That
    // leaves Empty as the only target in this branch.
    QTest::newRow("a group and a contact beside it")
        << QStringList{QStringLiteral("Root/Friends/Carl"), QStringLiteral("Root/Friends/Work")}
        << true
        << QStringLiteral("Root[Choose this group>0|-|Family[Choose this group>20|-|Cousins>21]|"
                          "Friends[Empty>12]]");
    // The root is the parent of both groups, and every other group is one of them or lies below
    // one.
    QTest::newRow("every group at the top: no target is left")
        << QStringList{QStringLiteral("Root/Family"), QStringLiteral("Root/Friends")} << false
        << QString();
    QTest::newRow("everything at the top: no target is left")
        << QStringList{QStringLiteral("Root/Anna"), QStringLiteral("Root/Family"),
                       QStringLiteral("Root/Friends")}
        << false << QString();
    QTest::newRow("the root: disabled")
        << QStringList{QStringLiteral("Root")} << false << QString();
    QTest::newRow("nothing selected: disabled") << QStringList() << false << QString();
}

void TestAddressBookEditor::moveMenu()
{
    QFETCH(QStringList, selection);
    QFETCH(bool, enabled);
    QFETCH(QString, menu);
    const QModelIndexList selected = nodes(selection);
    // An empty list has no last(), so a row without a selection passes an invalid index as the
    // second argument.
    const MoveMenu prepared =
        m_editor->PrepareMoveMenu(selected, selected.isEmpty() ? QModelIndex() : selected.last());
    QCOMPARE(prepared.isEnabled(), enabled);
    // Item 0 is the root's entry, so its description covers the whole menu. Disabled rows leave
    // the menu's content unchecked.
    if (enabled)
        QCOMPARE(describe(prepared, 0), menu);
}

void TestAddressBookEditor::moveMenuOfADeepTree()
{
    // Group trees come from the service: a deep one must not exhaust the stack.
    m_tester.reset();
    QStringList lines;
    constexpr int depth = 50000;
    // Each group names the one before it as its parent, and Level 1 names 0, the root, which gives
    // a single chain. The first arg() fills both places marked %1.
    for (int id = 1; id <= depth; ++id)
        lines << QStringLiteral("%1\t%2\tLevel %1").arg(id).arg(id - 1);
    ReadGroups(*m_session, lines);
    // With the contacts gone, the only child of a level is the next level, so following row 0
    // leads to the deepest group.
    m_session->ContactList.clear();
    m_model->RebuildTree(QString());
    QModelIndex deepest = m_model->rootIndex();
    // A loop rather than recursion, so the test itself does not use up the stack either.
    while (m_model->rowCount(deepest) > 0)
        deepest = m_model->index(0, 0, deepest);
    const MoveMenu menu = m_editor->PrepareMoveMenu({deepest}, deepest);
    QVERIFY(menu.isEnabled());
    // Every level but the deepest and its parent stays, each with its choose item.
    int visibleChoices = 0;
    for (const MoveMenu::Item &item : menu.items())
        visibleChoices += item.visible && item.caption == MoveMenu::ChooseThisGroup ? 1 : 0;
    // The moved Level 50000 and its parent, Level 49999, are ruled out. The root and levels 1 to
    // 49998 remain, which makes 49999 choose items.
    QCOMPARE(visibleChoices, depth - 1);
}

void TestAddressBookEditor::failureNotice_data()
{
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("notice");
    const QString ok = QStringLiteral("E_OK");
    const QString sequence = QStringLiteral("E_SEQUENCE");
    const QString lost = MessageText::LostSession;
    const QString connection = MessageText::Connection;
    // When all results are E_OK there is no notice, however many operations ran.
    QTest::newRow("ok") << QStringList{ok} << QString();
    QTest::newRow("both ok") << QStringList{ok, ok} << QString();
    QTest::newRow("lost session") << QStringList{sequence} << lost;
    // A result that is neither E_OK nor E_SEQUENCE counts as a connection failure, including text
    // that is not a code at all, as in the next row.
    QTest::newRow("unknown code") << QStringList{QStringLiteral("E_PARAM")} << connection;
    QTest::newRow("undelivered") << QStringList{QStringLiteral("id=MQ==&sequence=")} << connection;
    QTest::newRow("no id in the answer") << QStringList{QString()} << connection;
    // One success does not hide a later failure: the whole list is judged, not just its first
    // entry.
    QTest::newRow("second fails") << QStringList{ok, QStringLiteral("E_PARAM")} << connection;
    // Both orders are tested because the lost session must outrank other failures wherever it
    // stands in the list.
    QTest::newRow("lost session wins, first")
        << QStringList{sequence, QStringLiteral("E_PARAM")} << lost;
    QTest::newRow("lost session wins, second")
        << QStringList{QStringLiteral("E_PARAM"), sequence} << lost;
}

void TestAddressBookEditor::failureNotice()
{
    QFETCH(QStringList, results);
    QFETCH(QString, notice);
    QCOMPARE(AddressBookEditor::failureNotice(results), notice);
}

void TestAddressBookEditor::trimmedGroupName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("as typed") << QStringLiteral("Friends") << QStringLiteral("Friends");
    QTest::newRow("blanks") << QStringLiteral("  Old friends  ") << QStringLiteral("Old friends");
    QTest::newRow("tabs and line breaks")
        << QStringLiteral("\t\r\nFriends\n") << QStringLiteral("Friends");
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, "\x1f" would swallow the F of Friends.
    QTest::newRow("other control characters") << QStringLiteral("\x01\x1f"
                                                                "Friends\x7f\u0085")
                                              << QStringLiteral("Friends");
    // A name made only of blanks comes out empty.
    QTest::newRow("only blanks") << QStringLiteral(" \t ") << QString();
    // Trimming works on the two ends only; the blanks and the tab between a and b are kept.
    QTest::newRow("inside stays") << QStringLiteral(" a \t b ") << QStringLiteral("a \t b");
}

void TestAddressBookEditor::trimmedGroupName()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(AddressBookEditor::trimmedGroupName(typed), kept);
}

void TestAddressBookEditor::targetGroupOfAnAdd_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("target");
    QTest::newRow("nothing: the root") << QString() << QStringLiteral("Root");
    QTest::newRow("the root") << QStringLiteral("Root") << QStringLiteral("Root");
    QTest::newRow("a group") << QStringLiteral("Root/Friends/Work")
                             << QStringLiteral("Root/Friends/Work");
    // A contact cannot hold anything, so the add goes to the group it is in: for Dora that is
    // Work.
    QTest::newRow("a contact: its group")
        << QStringLiteral("Root/Friends/Work/Dora") << QStringLiteral("Root/Friends/Work");
    QTest::newRow("a contact at the top") << QStringLiteral("Root/Anna") << QStringLiteral("Root");
}

void TestAddressBookEditor::targetGroupOfAnAdd()
{
    QFETCH(QString, selected);
    QFETCH(QString, target);
    // A row with an empty selection passes an invalid index, which TargetGroup() must turn into
    // the root.
    const QModelIndex from = selected.isEmpty() ? QModelIndex() : node(selected);
    QCOMPARE(m_editor->TargetGroup(from), node(target));
    // Groups and contacts can be edited, but neither the root nor an empty selection, although
    // both of these are valid starting points for an add.
    QCOMPARE(m_editor->CanEdit(from), !selected.isEmpty() && selected != QStringLiteral("Root"));
}

void TestAddressBookEditor::treeChangesInPlaceKeepPersistentNodes()
{
    // A persistent index follows its node only when the model announces its row changes correctly,
    // so these three show whether nodes survive the adding, sorting and moving below.
    const QPersistentModelIndex carl = node(QStringLiteral("Root/Friends/Carl"));
    const QPersistentModelIndex work = node(QStringLiteral("Root/Friends/Work"));
    const QPersistentModelIndex dora = node(QStringLiteral("Root/Friends/Work/Dora"));
    // Compared again at the end: changes in place must leave this number alone, while a rebuild
    // must change it.
    const quint64 generation = m_model->generation();

    // A new contact arrives last and sorts in by label.
    auto *aaron = new ContactData(QStringLiteral("Aaron"), 10);
    aaron->isGroup = false;
    aaron->id = 30;
    // The session's lists and the tree are changed in separate steps: this call adds the record to
    // the lists, and addNode() then adds a node for it to the tree.
    AppendContact(*m_session, aaron);
    const QPersistentModelIndex added =
        m_model->addNode(node(QStringLiteral("Root/Friends")), aaron);
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")).last(), QStringLiteral("Aaron"));
    m_model->sortTree();
    // The sort moves Aaron from the last row to the first. Contacts come before groups, and labels
    // are ordered within each kind.
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")),
             QStringList({QStringLiteral("Aaron"), QStringLiteral("Carl"), QStringLiteral("Empty"),
                          QStringLiteral("Work")}));
    QCOMPARE(added.data().toString(), QStringLiteral("Aaron"));
    QCOMPARE(m_model->FindContactNode(aaron), QModelIndex(added));

    // A move keeps the node (and what hangs below it) the same node.
    QVERIFY(m_model->moveNode(work, node(QStringLiteral("Root/Family"))));
    QCOMPARE(work.parent(), node(QStringLiteral("Root/Family")));
    QCOMPARE(dora.parent(), QModelIndex(work));
    // Work now lies inside Family, so moving Family into it would make a cycle and is refused. The
    // next line checks that the root cannot be moved at all.
    QVERIFY(!m_model->moveNode(node(QStringLiteral("Root/Family")), dora.parent()));
    QVERIFY(!m_model->moveNode(m_model->rootIndex(), node(QStringLiteral("Root/Family"))));

    // A new label sorts the node to its place.
    m_model->record(carl)->name = QStringLiteral("Zack");
    m_model->relabel(carl);
    m_model->sortTree();
    // Zack still comes before Empty, although Z sorts after E, because contacts precede groups.
    // Work is missing since its move to Family.
    QCOMPARE(
        childLabels(QStringLiteral("Root/Friends")),
        QStringList({QStringLiteral("Aaron"), QStringLiteral("Zack"), QStringLiteral("Empty")}));
    QCOMPARE(carl.data().toString(), QStringLiteral("Zack"));

    // Removing a group takes its subtree with it.
    m_model->removeNode(work);
    QVERIFY(!work.isValid());
    QVERIFY(!dora.isValid());
    QCOMPARE(childLabels(QStringLiteral("Root/Family")),
             QStringList({QStringLiteral("Eve"), QStringLiteral("Cousins")}));
    // Clears everything below the root but keeps the root itself, whose row count is read next.
    m_model->removeChildren(m_model->rootIndex());
    QCOMPARE(m_model->rowCount(m_model->rootIndex()), 0);
    QVERIFY(!added.isValid());
    // None of it was a rebuild.
    QCOMPARE(m_model->generation(), generation);
    m_model->RebuildTree(QString());
    QVERIFY(m_model->generation() != generation);
}

void TestAddressBookEditor::removedGroupTakesEverythingBelowItFromTheLists()
{
    // Only Friends is named, yet its subgroups Work and Empty must go too, which leaves groups 20
    // and 21.
    RemoveGroups(*m_session, {10});
    QStringList groups;
    for (const auto &entry : m_session->GroupList)
        groups << entry.key;
    QCOMPARE(groups, QStringList({QStringLiteral("20"), QStringLiteral("21")}));
    // This list has one entry per group, keyed by the parent's id: one for Family and one for
    // Cousins.
    QCOMPARE(m_session->GroupsByParent.size(), 2);
    QStringList contacts;
    for (const auto &entry : m_session->ContactList)
        contacts << entry.key;
    // Carl, Dora and Finn went with their groups. Anna, Eve and Zed were outside Friends and stay.
    QCOMPARE(contacts,
             QStringList({QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("9")}));

    RemoveContacts(*m_session, {m_session->findContactById(7)});
    QVERIFY(!m_session->findContactById(7));
    // The removals were given only the session, so the tree needs a rebuild to match the lists.
    m_model->RebuildTree(QString());
    QCOMPARE(childLabels(QStringLiteral("Root")),
             QStringList({QStringLiteral("Anna"), QStringLiteral("Family")}));

    ClearAddressBook(*m_session);
    QVERIFY(m_session->ContactList.isEmpty() && m_session->GroupList.isEmpty() &&
            m_session->GroupsByParent.isEmpty());
    // Countries are not part of the address book and must survive its clearing.
    QVERIFY(!m_session->CountryList.isEmpty());
}

void TestAddressBookEditor::movedRecordsStayWhereTheyWentAfterARebuild()
{
    // The list's keys are ids written as text, hence "11" and not a number.
    ContactData *work = m_session->GroupList.find(QStringLiteral("11"));
    MoveRecord(*m_session, *work, 20);
    MoveRecord(*m_session, *m_session->findContactById(1), 21);
    QCOMPARE(work->parentId, 20);
    // The moved group must stand at the end of this list under its new parent's key, "20", and not
    // in its old place under "10".
    QCOMPARE(m_session->GroupsByParent.indexOfRecord(work), m_session->GroupsByParent.size() - 1);
    QCOMPARE(m_session->GroupsByParent.keyAt(m_session->GroupsByParent.size() - 1),
             QStringLiteral("20"));
    m_model->RebuildTree(QStringLiteral("a"));
    // Dora's own record was not touched: she still belongs to group 11 and arrives in Family
    // because Work did.
    QVERIFY(node(QStringLiteral("Root/Family/Work/Dora")).isValid());
    QVERIFY(node(QStringLiteral("Root/Family/Cousins/Anna")).isValid());
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")),
             QStringList({QStringLiteral("Carl"), QStringLiteral("Empty")}));
}

void TestAddressBookEditor::addedRecordsSurviveARebuild()
{
    // The second argument is the parent's id: Clients goes into Work, group 11, and Bea below goes
    // into Clients through its new id 40.
    auto *group = new ContactData(QStringLiteral("Clients"), 11);
    group->id = 40;
    AppendGroup(*m_session, group);
    auto *contact = new ContactData(QStringLiteral("Bea"), 40);
    // Cleared for a contact; the group above keeps the value the constructor gave it.
    contact->isGroup = false;
    contact->id = 41;
    AppendContact(*m_session, contact);
    // Compares pointers, so the list must hold this very record and not a copy.
    QCOMPARE(m_session->GroupList.find(QStringLiteral("40")), group);
    QCOMPARE(m_session->GroupsByParent.keyAt(m_session->GroupsByParent.size() - 1),
             QStringLiteral("11"));
    m_model->RebuildTree(QString());
    // The path resolves only if the rebuild finds both new records and links Bea to Clients by id.
    QVERIFY(node(QStringLiteral("Root/Friends/Work/Clients/Bea")).isValid());
}

// The guiless main creates a QCoreApplication, so the tests run without a display but cannot
// create widgets.
QTEST_GUILESS_MAIN(TestAddressBookEditor)
#include "tst_addressbookeditor.moc"
