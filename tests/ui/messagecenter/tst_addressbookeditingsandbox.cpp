// Editing the address book through the message center page against a real
// ovik-sandbox, signed in as the demo user, with the dialogs played by a script:
// adding (the label of a nameless contact, the target group), editing (nothing sent
// without a change, a change of case sent), deleting one or several elements (the
// wire forms, every node gone whatever the results, the new session putting back
// what the service kept), moving (the menu's targets, the nodes and ticks where the
// user put them, also after a search), and one notice and one re-sign-in for a lost
// session during any of them.

#include "addressbook/contacttreemodel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "signin/signinwindowhost.h"
#include "support/messagecenterclient.h"
#include "support/scriptedaddressbookdialogs.h"
#include "ui/messagecenter/addressbookediting.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/widgets/jdropdownbutton.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The fixture's login and password as QString; lostSessionDuringAnyEdit uses them to sign in a
// second time beside the client.
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);
// Title of the yes/no questions. The feedback logs a question as "ask:", the title, "|" and the
// text, and the delete tests rebuild that string from this constant.
const QString caption = QStringLiteral("OvikClient Notice");

// The sign-in window of a re-sign-in, played by signing in as the demo user again;
// the page is emptied before and rebuilt after, as the main window has it done.
class PageSignInHost : public SignInWindowHost
{
public:
    // Keeps references only, so the client and the page must exist whenever a sign-in calls the
    // host. This is why init makes the host after both and cleanup detaches it before the page
    // goes.
    PageSignInHost(MessageCenterClient &client, TFrameMessageCenter &page)
        : m_client(client), m_page(page)
    {
    }
    // No window appears: the demo sign-in runs to its end inside this call, and its result becomes
    // the window's answer. ResultCode::OK gives OK, and any other result gives Cancel.
    int ShowSignInWindow() override
    {
        return m_client.signInAsDemo(nullptr) == ResultCode::OK ? OK : Cancel;
    }
    // There is no main window in these tests, so the captions, the saved fields and closing have
    // nothing to act on; of the notifications only the refresh is passed on to the page.
    void SetSignInCaption(const QString &) override {}
    void SetMainCaptionToTitle() override {}
    void RestoreMainCaption() override {}
    void RefreshAfterSignIn() override { m_page.RefreshAfterSignIn(); }
    void FillFromSettings() override {}
    void CloseMainWindow() override {}

private:
    MessageCenterClient &m_client;
    TFrameMessageCenter &m_page;
};

using ContactAnswer = ScriptedAddressBookDialogs::ContactAnswer;

} // namespace

// Drives the page with mouse and key events and compares four views of the outcome: the nodes and
// images in the tree, the lists in the session, the calls logged by the feedback, and the requests
// logged by the sandbox. Each test starts from a new client and page with emptied logs. Answers to
// dialogs and questions are queued before the action that uses them, because the action asks for
// them while it runs. Nodes are named by label paths such as Root/Work/Sales.
class TestAddressBookEditingSandbox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void namelessContactShowsPrefixAndPhone();
    void addLandsInTheTargetGroup_data();
    void addLandsInTheTargetGroup();
    void editWithoutChangeSendsNothing_data();
    void editWithoutChangeSendsNothing();
    void groupRenamedByCaseOnly();
    void contactEditedOnACopy();
    void deleteOne_data();
    void deleteOne();
    void deleteSeveral_data();
    void deleteSeveral();
    void moveContactsThenAGroup();
    void moveMenuFollowsTheSelection();
    void lostSessionDuringAnyEdit_data();
    void lostSessionDuringAnyEdit();

private:
    QModelIndex node(const QString &path) const;
    QStringList childLabels(const QString &path) const;
    int image(const QString &path) const;
    QStringList selectedLabels() const;
    void expand(const QString &path);
    void clickLabel(const QString &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void doubleClickLabel(const QString &path);
    void clickImage(const QString &path);
    void trigger(const QString &name);
    void clearOrDelete(const QString &item);
    void openTreeMenu();
    QMenu *moveSubmenu(const QStringList &captions);
    QAction *moveItem(QMenu *menu, const QString &caption) const;
    QStringList visibleCaptions(const QMenu *menu) const;
    void typeFilter(const QString &text);
    QStringList commands();
    QMap<QString, QString> valuesOf(const QByteArray &body) const;
    QMap<QString, QString> onlyRequest(const QString &command);
    void runOperation(const QString &operation);

    // A plain member, so it stays for all tests, whereas the objects held by pointer below are
    // made anew for each one. init calls its start before every test.
    SandboxFixture m_sandbox;
    std::unique_ptr<MessageCenterClient> m_client;
    std::unique_ptr<ScriptedAddressBookDialogs> m_dialogs;
    std::unique_ptr<TFrameMessageCenter> m_page;
    std::unique_ptr<PageSignInHost> m_signInHost;
    // This and the menu below belong to m_page and are looked up again in every init; they are
    // valid only while that page exists.
    ContactTreeView *m_tree = nullptr;
    QMenu *m_treeMenu = nullptr;
};

void TestAddressBookEditingSandbox::init()
{
    // The fixture has to run before the client is made, since the client's first sign-in goes to
    // it.
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_client = std::make_unique<MessageCenterClient>(&m_sandbox);
    // The scripted dialogs need the client's session, so they are made after it and handed to the
    // editor before any edit can ask for one.
    m_dialogs = std::make_unique<ScriptedAddressBookDialogs>(m_client->session);
    m_client->editor.setDialogs(m_dialogs.get());
    // The first sign-in happens without a host and before the page exists; the host set further
    // down serves later re-sign-ins only.
    QCOMPARE(m_client->signInAsDemo(nullptr), QString(ResultCode::OK));
    m_page =
        std::make_unique<TFrameMessageCenter>(*m_client->context, m_client->flows->messageCenter);
    m_client->replySync->setHost(m_page.get());
    m_signInHost = std::make_unique<PageSignInHost>(*m_client, *m_page);
    m_client->signIn->setHost(m_signInHost.get());
    m_page->resize(760, 620);
    m_page->SetUpPage();
    m_page->show();
    // The helpers aim clicks at label and image rectangles, which mean something only once the
    // tree is laid out on a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_tree = m_page->findChild<ContactTreeView *>(QStringLiteral("Tree"));
    m_treeMenu = m_page->findChild<QMenu *>(QStringLiteral("PopupMenu4"));
    QVERIFY(m_tree && m_treeMenu);
    // The sign-in and the page set-up leave their own entries in the logs. Wiping them lets a test
    // compare the whole of commands() or calls with just what its own action caused.
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.calls.clear();
    m_client->feedback.busyTexts.clear();
}

void TestAddressBookEditingSandbox::cleanup()
{
    // Taken down from the outside in: the sign-in lets go of the host, then the page goes while
    // the client's context and flows that it was built on still exist, then the host. The scripted
    // dialogs go last because the client's editor was given a pointer to them.
    m_client->signIn->setHost(nullptr);
    m_page.reset();
    m_signInHost.reset();
    m_client.reset();
    m_dialogs.reset();
}

// --- helpers ----------------------------------------------------------------------

QModelIndex TestAddressBookEditingSandbox::node(const QString &path) const
{
    return NodeAt(m_tree->model(), path);
}

QStringList TestAddressBookEditingSandbox::childLabels(const QString &path) const
{
    // The labels come in tree order, so comparing the list checks the sorting as well as the
    // content.
    return ChildLabelsAt(m_tree->model(), path);
}

int TestAddressBookEditingSandbox::image(const QString &path) const
{
    // A path that is not found gives an invalid index, whose data converts to 0 without an error.
    // Test node() for validity where absence matters.
    return node(path).data(ContactTreeModel::ImageRole).toInt();
}

QStringList TestAddressBookEditingSandbox::selectedLabels() const
{
    QStringList labels;
    // Qt promises no order for selectedIndexes. Tests with several nodes selected therefore
    // compare the number of labels, and compare texts only for a single node.
    for (const QModelIndex &index : m_tree->selectionModel()->selectedIndexes())
        labels << index.data().toString();
    return labels;
}

void TestAddressBookEditingSandbox::expand(const QString &path)
{
    const QModelIndex index = node(path);
    // A failed check in a helper marks the test as failed but returns only from the helper; the
    // calling test runs on unless it asks QTest::currentTestFailed().
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tree->expand(index);
}

void TestAddressBookEditingSandbox::clickLabel(const QString &path, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = node(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    // Scroll first and measure after: the label rectangle is in viewport coordinates and moves
    // with the scrolling, so the opposite order could click another row.
    m_tree->scrollTo(index);
    // Without modifiers the click replaces the selection; with ControlModifier it adds the node to
    // it, which is how the tests select several.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, modifiers,
                      m_tree->labelRect(index).center());
}

void TestAddressBookEditingSandbox::doubleClickLabel(const QString &path)
{
    const QModelIndex index = node(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tree->scrollTo(index);
    const QPoint at = m_tree->labelRect(index).center();
    // The plain click comes first, as in a real double click, so the node is already selected when
    // the double click arrives.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(m_tree->viewport(), Qt::LeftButton, {}, at);
}

void TestAddressBookEditingSandbox::clickImage(const QString &path)
{
    const QModelIndex index = node(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tree->scrollTo(index);
    // The image is the tick box of the node and is separate from its label: after one such click
    // on a contact, moveContactsThenAGroup sees the parent group partly ticked.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->imageRect(index).center());
}

// A menu item or action of the page, which must be enabled.
void TestAddressBookEditingSandbox::trigger(const QString &name)
{
    auto *action = m_page->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    // QAction::trigger() silently does nothing on a disabled action. Checking here reports the
    // name of the action instead of a puzzling mismatch later on.
    QVERIFY2(action->isEnabled(), qPrintable(name));
    action->trigger();
}

// The selected node goes through the Delete item; the root, which the item is not
// there for, through the editor the item would run.
void TestAddressBookEditingSandbox::clearOrDelete(const QString &item)
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    // Only a selection made up of the root alone takes the second path. No selection, several
    // nodes or any other single node go through the menu item.
    if (selected.size() != 1 || selected.first() != node(QStringLiteral("Root"))) {
        trigger(item);
        return;
    }
    // Confirms the reason for the detour: with the root selected the item really is disabled.
    QVERIFY(!m_page->findChild<QAction *>(item)->isEnabled());
    auto *editing = m_page->findChild<AddressBookEditing *>();
    QVERIFY(editing);
    // The page is passed along with the selection, and lostSessionDuringAnyEdit expects the page
    // as the owner of the notice on this path too.
    editing->editor().DeleteExecute(m_page.get(), selected);
}

// Opens the tree's menu with a right click beside every node, which keeps the
// selection, as a user opens it for several selected nodes.
void TestAddressBookEditingSandbox::openTreeMenu()
{
    const QRect root = m_tree->labelRect(node(QStringLiteral("Root")));
    // In the row of the root but 60 pixels past the end of its label, so the click hits no label.
    const QPoint at(root.right() + 60, root.center().y());
    QTest::mousePress(m_tree->viewport(), Qt::RightButton, {}, at);
    // A mouse press made by QTest goes straight to the widget and brings no context menu event
    // with it, so the event is sent by hand between press and release.
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, m_tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_tree->viewport(), &context);
    QTest::mouseRelease(m_tree->viewport(), Qt::RightButton, {}, at);
    // Keeps the event loop running until the menu is up, for five seconds at most, in case it does
    // not open within the event itself.
    QTRY_VERIFY_WITH_TIMEOUT(m_treeMenu->isVisible(), 5000);
}

// The submenu reached from "Move to group" through these captions, opened (filled)
// on the way as the user's mouse would.
QMenu *TestAddressBookEditingSandbox::moveSubmenu(const QStringList &captions)
{
    // Walks down one caption at a time. For Root, Work it finds Root in this menu, fills the
    // submenu of Root, finds Work in there and fills that one. A caption that is missing, or an
    // item without a submenu, makes the result null, and the remaining steps keep it null.
    QMenu *menu = m_treeMenu->findChild<QMenu *>(QStringLiteral("MoveToGroup"));
    for (const QString &step : captions) {
        QAction *item = menu ? moveItem(menu, step) : nullptr;
        menu = item ? item->menu() : nullptr;
        // The submenus are never really shown here, so the signal that fills them is sent by hand.
        // It has to come before the next step, which searches the items it creates.
        if (menu)
            emit menu->aboutToShow();
    }
    return menu;
}

QAction *TestAddressBookEditingSandbox::moveItem(QMenu *menu, const QString &caption) const
{
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        // Compares the exact caption and ignores visibility, so a hidden item is found as well.
        // Use visibleCaptions to check what the user is offered.
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

QStringList TestAddressBookEditingSandbox::visibleCaptions(const QMenu *menu) const
{
    QStringList captions;
    const auto actions = menu->actions();
    for (const QAction *action : actions) {
        // Hidden items are left out and a separator becomes "-", so that one list comparison
        // covers the items, their order and the dividing line.
        if (action->isVisible())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return captions;
}

void TestAddressBookEditingSandbox::typeFilter(const QString &text)
{
    auto *filter = m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter"));
    QVERIFY(filter);
    filter->setFocus();
    // Clearing comes before typing, so the new text replaces the old filter. With an empty text
    // keyClicks sends nothing, and this clear alone brings the full tree back.
    filter->clear();
    QTest::keyClicks(filter, text);
}

QStringList TestAddressBookEditingSandbox::commands()
{
    QStringList names;
    // Follows the order of the sandbox's log since it was last cleared, so comparing the list
    // checks the number and the order of the commands too.
    for (const SandboxFixture::LoggedRequest &request : m_sandbox.requests())
        names << request.command;
    return names;
}

QMap<QString, QString> TestAddressBookEditingSandbox::valuesOf(const QByteArray &body) const
{
    QMap<QString, QString> values;
    for (const QByteArray &pair : body.split('&')) {
        // Splits at the first "=" only, because base64 may end in "=" itself: "tel=MTI=" gives the
        // key "tel" and the value "MTI=", which decodes to "12". A piece without "=" is skipped,
        // and a repeated key keeps its last value.
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0)
            values.insert(QString::fromLatin1(pair.first(equals)),
                          m_client->session.codePage.decodeBase64(pair.sliced(equals + 1)));
    }
    return values;
}

QMap<QString, QString> TestAddressBookEditingSandbox::onlyRequest(const QString &command)
{
    const QList<SandboxFixture::LoggedRequest> sent = m_sandbox.requests(command);
    // With no request or more than one, the map holds nothing but the count. The caller's
    // comparison with an expected value then fails, and first() is never called on an empty list.
    if (sent.size() != 1)
        return {{QStringLiteral("<count>"), QString::number(sent.size())}};
    return valuesOf(sent.first().body);
}

// --- adding -----------------------------------------------------------------------

void TestAddressBookEditingSandbox::namelessContactShowsPrefixAndPhone()
{
    // With nothing selected the new contact belongs at the top, hence the group id 0 expected
    // below.
    QVERIFY(selectedLabels().isEmpty());
    // Norway has the prefix 47 in the sandbox's country list.
    m_dialogs->contactAnswers << ContactAnswer{true, QString(), QStringLiteral("12345678"),
                                               QStringLiteral("66"), std::nullopt};
    auto *add = m_page->findChild<JDropDownButton *>(QStringLiteral("BtnAdd"));
    QVERIFY(add && add->isEnabled());
    // Ten pixels from the left edge the click hits the button itself and keeps clear of its right
    // end; this must open the contact dialog at once.
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(10, add->height() / 2));

    QCOMPARE(m_dialogs->contactsShown.size(), 1);
    QVERIFY(m_dialogs->contactsShown.first().isNew);
    // The dialog proposes a name, but the request below has to carry the emptied field and not the
    // proposal.
    QCOMPARE(m_dialogs->contactsShown.first().name, QStringLiteral("New Contact"));
    QCOMPARE(commands(), QStringList{QStringLiteral("add_contact")});
    const QList<SandboxFixture::LoggedRequest> sent = m_sandbox.requests();
    QList<QByteArray> keys;
    // The order of the fields is part of what is tested, so the keys are collected into a list;
    // the map from valuesOf sorts its keys and would hide it.
    for (const QByteArray &pair : sent.first().body.split('&'))
        keys << pair.first(pair.indexOf('='));
    QCOMPARE(keys,
             (QList<QByteArray>{"id", "sequence", "group_id", "name", "tel", "country", "block"}));
    const QMap<QString, QString> values = valuesOf(sent.first().body);
    QCOMPARE(values.value(QStringLiteral("id")), m_client->session.UserId);
    QCOMPARE(values.value(QStringLiteral("sequence")), m_client->session.SessionSequence);
    QCOMPARE(values.value(QStringLiteral("group_id")), QStringLiteral("0"));
    QCOMPARE(values.value(QStringLiteral("name")), QString());
    QCOMPARE(values.value(QStringLiteral("tel")), QStringLiteral("12345678"));
    QCOMPARE(values.value(QStringLiteral("country")), QStringLiteral("66"));
    QCOMPARE(values.value(QStringLiteral("block")), QStringLiteral("0"));
    // Compares the whole log, so a notice or a second busy text would fail here as well.
    QCOMPARE(m_client->feedback.calls,
             QStringList({QStringLiteral("busy:Creating new contact..."), QStringLiteral("hide")}));

    // The new node is selected, and the model knows the contact under its new id.
    QVERIFY(node(QStringLiteral("Root/+47 12345678")).isValid());
    QCOMPARE(selectedLabels(), QStringList{QStringLiteral("+47 12345678")});
    // The highest contact id that the tests use from the demo address book is 1012, so the service
    // gives 1013. Finding the contact under it shows that the id from the answer reached the
    // session.
    const ContactData *added = m_client->session.findContactById(1013);
    QVERIFY(added);
    // The contact is appended, so the last key of the list has to be the new id.
    QCOMPARE(m_client->session.ContactList.keyAt(m_client->session.ContactList.size() - 1),
             QStringLiteral("1013"));
    QCOMPARE(added->parentId, 0);

    // A search is a rebuild from the lists: the contact is still there.
    typeFilter(QStringLiteral("+1234"));
    QCOMPARE(childLabels(QStringLiteral("Root")).first(), QStringLiteral("+47 12345678"));
    typeFilter(QString());
    QVERIFY(node(QStringLiteral("Root/+47 12345678")).isValid());
}

void TestAddressBookEditingSandbox::addLandsInTheTargetGroup_data()
{
    // Each row clicks the node "selected" and triggers "item". The request must then name the
    // group "target" in its field "key", which is group_id for a contact and parent for a group,
    // and the new node must end up at the path "added".
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("added");

    // The selected contact is no container, so the group around it is the target: Work, with the
    // id 103.
    QTest::newRow("a contact selected: its group gets the contact")
        << QStringLiteral("Root/Work/Priya Patel") << QStringLiteral("Addnewcontact2")
        << QStringLiteral("add_contact") << QStringLiteral("group_id") << QStringLiteral("103")
        << QStringLiteral("Root/Work/Zoe");
    QTest::newRow("a contact selected: its group gets the group")
        << QStringLiteral("Root/Work/Priya Patel") << QStringLiteral("Addnewgroup1")
        << QStringLiteral("add_group") << QStringLiteral("parent") << QStringLiteral("103")
        << QStringLiteral("Root/Work/Projects");
    QTest::newRow("a group selected")
        << QStringLiteral("Root/Work/Sales") << QStringLiteral("Addnewcontact1")
        << QStringLiteral("add_contact") << QStringLiteral("group_id") << QStringLiteral("104")
        << QStringLiteral("Root/Work/Sales/Zoe");
    // Family stays closed in this row and the next, which makes the later check for an expanded
    // parent meaningful.
    QTest::newRow("a closed group selected: the contact sorts before its subgroup")
        << QStringLiteral("Root/Family") << QStringLiteral("Addnewcontact1")
        << QStringLiteral("add_contact") << QStringLiteral("group_id") << QStringLiteral("101")
        << QStringLiteral("Root/Family/Zoe");
    QTest::newRow("a closed group selected")
        << QStringLiteral("Root/Family") << QStringLiteral("Addnewgroup2")
        << QStringLiteral("add_group") << QStringLiteral("parent") << QStringLiteral("101")
        << QStringLiteral("Root/Family/Projects");
    // The root stands for the top level, which the wire form writes as group 0.
    QTest::newRow("the root selected")
        << QStringLiteral("Root") << QStringLiteral("Addnewgroup2") << QStringLiteral("add_group")
        << QStringLiteral("parent") << QStringLiteral("0") << QStringLiteral("Root/Projects");
}

void TestAddressBookEditingSandbox::addLandsInTheTargetGroup()
{
    QFETCH(QString, selected);
    QFETCH(QString, item);
    QFETCH(QString, command);
    QFETCH(QString, key);
    QFETCH(QString, target);
    QFETCH(QString, added);

    // Only nodes below Work need their parent opened before they can be clicked. Family is left
    // closed on purpose, so that the adding itself has to open it.
    if (selected.startsWith(QStringLiteral("Root/Work/")))
        expand(QStringLiteral("Root/Work"));
    clickLabel(selected);
    m_dialogs->contactAnswers << ContactAnswer{true, QStringLiteral("Zoe"),
                                               QStringLiteral("5550123"), QStringLiteral("183"),
                                               std::nullopt};
    // Both kinds of answer are queued in every row; the item that is triggered asks for just one
    // of them.
    m_dialogs->groupAnswers << QStringLiteral("Projects");
    trigger(item);

    QCOMPARE(commands(), QStringList{command});
    const QMap<QString, QString> values = onlyRequest(command);
    QCOMPARE(values.value(key), target);
    if (command == QStringLiteral("add_group")) {
        QVERIFY(m_dialogs->groupsShown.first().isNew);
        QCOMPARE(m_dialogs->groupsShown.first().initialName, QString());
        QCOMPARE(values.value(QStringLiteral("group_name")), QStringLiteral("Projects"));
        // The demo groups used here have the ids 101 to 106, so the new one is 107.
        QVERIFY(m_client->session.GroupList.find(QStringLiteral("107")));
    }
    // The qualifier is needed: inside its own initializer the local variable already hides the
    // member function of the same name.
    const QModelIndex node = this->node(added);
    QVERIFY2(node.isValid(), qPrintable(added));
    // The selection names the node where it now sits, not where it was added.
    QCOMPARE(m_tree->selectionModel()->selectedIndexes(), QModelIndexList{node});
    QCOMPARE(m_tree->currentIndex(), node);
    // The parent has to be open even when it was closed before the command, or the user would not
    // see the node that was just selected.
    QVERIFY(m_tree->isExpanded(node.parent()));
    QVERIFY(m_client->feedback.notices.isEmpty());

    // The lists keep it for the next rebuild.
    typeFilter(QStringLiteral("zz"));
    typeFilter(QString());
    QVERIFY(this->node(added).isValid());
}

// --- editing ----------------------------------------------------------------------

void TestAddressBookEditingSandbox::editWithoutChangeSendsNothing_data()
{
    // contactOk matters for the contact rows only and typedName for the group rows only. A null
    // typedName plays a cancelled group dialog.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("contactOk");
    QTest::addColumn<QString>("typedName");

    QTest::newRow("contact, OK without a change")
        << QStringLiteral("Root/Friends/Yuki Tanaka") << true << QString();
    QTest::newRow("contact, cancelled")
        << QStringLiteral("Root/Friends/Yuki Tanaka") << false << QString();
    QTest::newRow("group, the same name")
        << QStringLiteral("Root/Friends") << false << QStringLiteral("Friends");
    // The name is compared without its surrounding blanks and tab, so this counts as unchanged.
    // The row with blanks only leaves an empty name, which is not sent either.
    QTest::newRow("group, the same name between blanks")
        << QStringLiteral("Root/Friends") << false << QStringLiteral(" \tFriends  ");
    QTest::newRow("group, blanks only")
        << QStringLiteral("Root/Friends") << false << QStringLiteral("   ");
    QTest::newRow("group, cancelled") << QStringLiteral("Root/Friends") << false << QString();
}

void TestAddressBookEditingSandbox::editWithoutChangeSendsNothing()
{
    QFETCH(QString, path);
    QFETCH(bool, contactOk);
    QFETCH(QString, typedName);

    expand(QStringLiteral("Root/Friends"));
    // The empty braces are nullopt for every field, so the dialog is answered without touching
    // anything it showed.
    m_dialogs->contactAnswers << ContactAnswer{contactOk, {}, {}, {}, {}};
    m_dialogs->groupAnswers << typedName;
    doubleClickLabel(path);

    const bool isGroup = path == QStringLiteral("Root/Friends");
    // A double click on a group has to open the group dialog and no contact dialog, and the other
    // way round for a contact.
    QCOMPARE(m_dialogs->groupsShown.size(), isGroup ? 1 : 0);
    QCOMPARE(m_dialogs->contactsShown.size(), isGroup ? 0 : 1);
    if (isGroup) {
        QVERIFY(!m_dialogs->groupsShown.first().isNew);
        QCOMPARE(m_dialogs->groupsShown.first().initialName, QStringLiteral("Friends"));
    } else {
        const ScriptedAddressBookDialogs::ContactShown shown = m_dialogs->contactsShown.first();
        QVERIFY(!shown.isNew);
        QCOMPARE(shown.name, QStringLiteral("Yuki Tanaka"));
        QCOMPARE(shown.phone, QStringLiteral("9012345678"));
        QCOMPARE(shown.countryId, 46);
    }
    QVERIFY(commands().isEmpty());
    // Not even a busy text may appear, since there is no command to wait for.
    QVERIFY(m_client->feedback.calls.isEmpty());
    QVERIFY(node(path).isValid());
}

void TestAddressBookEditingSandbox::groupRenamedByCaseOnly()
{
    clickLabel(QStringLiteral("Root/Friends"));
    // The same letters in another case are a change. A comparison that ignored case would treat
    // this as the unchanged name and send nothing.
    m_dialogs->groupAnswers << QStringLiteral("FRIENDS");
    trigger(QStringLiteral("Edit2"));

    QCOMPARE(commands(), QStringList{QStringLiteral("edit_group")});
    const QMap<QString, QString> values = onlyRequest(QStringLiteral("edit_group"));
    QCOMPARE(values.value(QStringLiteral("group_name")), QStringLiteral("FRIENDS"));
    QCOMPARE(values.value(QStringLiteral("id_group")), QStringLiteral("106"));
    // The parent goes along with a rename; it is 0 because this group sits at the top.
    QCOMPARE(values.value(QStringLiteral("parent")), QStringLiteral("0"));
    QCOMPARE(m_client->feedback.calls,
             QStringList({QStringLiteral("busy:Editing group..."), QStringLiteral("hide")}));
    QVERIFY(node(QStringLiteral("Root/FRIENDS")).isValid());
    // The lookup by path tells the two spellings apart, so this shows that the old label is gone
    // and not merely joined by a second node.
    QVERIFY(!node(QStringLiteral("Root/Friends")).isValid());
    // A tree rebuilt while the command waited has no selection to keep.
    if (!m_client->worldMover)
        QCOMPARE(selectedLabels(), QStringList{QStringLiteral("FRIENDS")});
    QCOMPARE(m_client->session.GroupList.find(QStringLiteral("106"))->name,
             QStringLiteral("FRIENDS"));
}

void TestAddressBookEditingSandbox::contactEditedOnACopy()
{
    expand(QStringLiteral("Root/Friends"));
    // Kept only to compare the address later. It must not be read after the edit, because the
    // address book may have been read anew and this contact freed.
    const ContactData *before = m_client->session.findContactById(1009);
    // The new name sorts it before Carlos.
    m_dialogs->contactAnswers << ContactAnswer{true, QStringLiteral("Ana"), std::nullopt,
                                               QStringLiteral("98"), true};
    doubleClickLabel(QStringLiteral("Root/Friends/Yuki Tanaka"));

    QCOMPARE(commands(), QStringList{QStringLiteral("edit_contact")});
    const QMap<QString, QString> values = onlyRequest(QStringLiteral("edit_contact"));
    QCOMPARE(values.value(QStringLiteral("name")), QStringLiteral("Ana"));
    QCOMPARE(values.value(QStringLiteral("group_id")), QStringLiteral("106"));
    QCOMPARE(values.value(QStringLiteral("tel")), QStringLiteral("9012345678"));
    QCOMPARE(values.value(QStringLiteral("country")), QStringLiteral("98"));
    QCOMPARE(values.value(QStringLiteral("block")), QStringLiteral("1"));
    QCOMPARE(values.value(QStringLiteral("contact_id")), QStringLiteral("1009"));
    QCOMPARE(m_client->feedback.busyTexts, QStringList{QStringLiteral("Editing contact...")});
    // The sort order follows the new name at once, without a rebuild by a search.
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")),
             QStringList({QStringLiteral("Ana"), QStringLiteral("Carlos Garc\u00eda")}));
    ContactData *yuki = m_client->session.findContactById(1009);
    QVERIFY(yuki);
    // Edited in place, unless the address book was read again meanwhile.
    if (!m_client->worldMover)
        QCOMPARE(yuki, before);
    QCOMPARE(yuki->name, QStringLiteral("Ana"));
    QVERIFY(yuki->blocked);
    // The id 98 picked in the dialog has to end up as the country entry behind the contact, not
    // just as a number in the request.
    QCOMPARE(yuki->country->code, QStringLiteral("GB"));

    // A cancelled dialog that picked a country leaves the contact alone.
    m_dialogs->contactAnswers << ContactAnswer{false, std::nullopt, std::nullopt,
                                               QStringLiteral("183"), std::nullopt};
    doubleClickLabel(QStringLiteral("Root/Friends/Ana"));
    yuki = m_client->session.findContactById(1009);
    QCOMPARE(yuki->country->code, QStringLiteral("GB"));
    // Still the one request of the first edit: the cancelled dialog added none.
    QCOMPARE(m_sandbox.requests().size(), 1);
}

// --- deleting ---------------------------------------------------------------------

void TestAddressBookEditingSandbox::deleteOne_data()
{
    // "question" and "busy" are the texts shown, "key" and "value" the field that names the
    // element in the request, and "rootAfter" the labels left at the top.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rootAfter");

    // The top level in tree order, contacts before groups. The rows derive what they expect by
    // leaving one out: mid(1) drops the nameless contact and mid(0, 4) drops Work.
    const QStringList all{QStringLiteral("+44 7700900123"), QStringLiteral("Spam Sender"),
                          QStringLiteral("Family"), QStringLiteral("Friends"),
                          QStringLiteral("Work")};
    QTest::newRow("a contact") << QStringLiteral("Root/Spam Sender") << true
                               << QStringLiteral(
                                      "Are you sure you want to remove Contact (Spam Sender)?")
                               << QStringLiteral("Deleting contact...")
                               << QStringLiteral("del_contact") << QStringLiteral("contact_id")
                               << QStringLiteral("1012")
                               << QStringList{all.at(0), all.at(2), all.at(3), all.at(4)};
    QTest::newRow("a nameless contact, by its label")
        << QStringLiteral("Root/+44 7700900123") << true
        << QStringLiteral("Are you sure you want to remove Contact (+44 7700900123)?")
        << QStringLiteral("Deleting contact...") << QStringLiteral("del_contact")
        << QStringLiteral("contact_id") << QStringLiteral("1011") << all.mid(1);
    QTest::newRow("a group") << QStringLiteral("Root/Work") << true
                             << QStringLiteral("Are you sure you want to remove Group (Work)?")
                             << QStringLiteral("Deleting group...") << QStringLiteral("del_group")
                             << QStringLiteral("group_id") << QStringLiteral("103")
                             << all.mid(0, 4);
    // Clearing has no command of its own: it is del_group for group 0, and nothing may be left
    // under the root.
    QTest::newRow("the root clears the list")
        << QStringLiteral("Root") << true
        << QStringLiteral("Are you sure you want to clear contact list?")
        << QStringLiteral("Clearing contact list...") << QStringLiteral("del_group")
        << QStringLiteral("group_id") << QStringLiteral("0") << QStringList();
    QTest::newRow("answered No") << QStringLiteral("Root/Work") << false
                                 << QStringLiteral("Are you sure you want to remove Group (Work)?")
                                 << QString() << QString() << QString() << QString() << all;
}

void TestAddressBookEditingSandbox::deleteOne()
{
    QFETCH(QString, path);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, busy);
    QFETCH(QString, command);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, rootAfter);

    clickLabel(path);
    m_client->feedback.yesNoAnswers << yes;
    clearOrDelete(QStringLiteral("Delete2"));

    // The question has to be the first entry, ahead of any busy text, so nothing starts before the
    // user has answered.
    QCOMPARE(m_client->feedback.calls.value(0),
             QStringLiteral("ask:") + caption + QLatin1Char('|') + question);
    QCOMPARE(childLabels(QStringLiteral("Root")), rootAfter);
    if (!yes) {
        // After No the question is the only entry in the log, and no request went out.
        QCOMPARE(m_client->feedback.calls.size(), 1);
        QVERIFY(commands().isEmpty());
        return;
    }
    QCOMPARE(m_client->feedback.busyTexts, QStringList{busy});
    QCOMPARE(commands(), QStringList{command});
    QCOMPARE(onlyRequest(command).value(key), value);
    QVERIFY(m_client->feedback.notices.isEmpty());
    const Session &session = m_client->session;
    // Clearing must empty all three lists. Entries left behind would come back with the next
    // rebuild of the tree.
    if (path == QStringLiteral("Root")) {
        QVERIFY(session.ContactList.isEmpty() && session.GroupList.isEmpty() &&
                session.GroupsByParent.isEmpty());
    } else if (path == QStringLiteral("Root/Work")) {
        // Work, Sales and Europe with their five contacts.
        for (const qint32 id : {1004, 1005, 1006, 1007, 1008})
            QVERIFY(!session.findContactById(id));
        // Of the six demo groups Work, Sales and Europe are gone; Family, Cousins and Friends
        // remain.
        QCOMPARE(session.GroupList.size(), 3);
        QCOMPARE(session.GroupsByParent.size(), 3);
    } else {
        QVERIFY(!session.findContactById(value.toInt()));
    }
    // The node went with its selection; the root stays selected (unless the tree was
    // rebuilt while the command waited), and neither can be deleted now.
    if (!m_client->worldMover) {
        QCOMPARE(selectedLabels(), path == QStringLiteral("Root")
                                       ? QStringList{QStringLiteral("Root")}
                                       : QStringList());
    }
    QVERIFY(!m_page->findChild<QAction *>(QStringLiteral("Delete"))->isEnabled());
}

void TestAddressBookEditingSandbox::deleteSeveral_data()
{
    // The forced result concerns del_contact only; del_group is answered normally in every row, so
    // the two commands can end differently.
    QTest::addColumn<QString>("forcedContactResult");
    QTest::newRow("both commands succeed") << QString();
    QTest::newRow("the first command fails") << QStringLiteral("E_ERROR");
    QTest::newRow("the first command finds the session lost") << QStringLiteral("E_SEQUENCE");
}

void TestAddressBookEditingSandbox::deleteSeveral()
{
    QFETCH(QString, forcedContactResult);
    const bool fails = !forcedContactResult.isEmpty();
    // Has to be set before the deletion is triggered; an empty column leaves the sandbox to answer
    // by itself.
    if (fails)
        QVERIFY(m_sandbox.forceAnswer(QStringLiteral("del_contact"), forcedContactResult));

    // A marker and not an empty list: the test later expects an empty list, which would otherwise
    // also match if the re-sign-in never ran.
    QStringList workAtReSignIn{QStringLiteral("<no re-sign-in>")};
    QStringList commandsAtReSignIn;
    // Records the tree and the log at the moment of the re-sign-in, before the real one rebuilds
    // the page and adds its own requests. Checked at the end of the test, both would already show
    // the new session.
    m_client->feedback.onReSignIn = [&] {
        workAtReSignIn = childLabels(QStringLiteral("Root/Work"));
        commandsAtReSignIn = commands();
        return m_client->signIn->ReSignInOrExit();
    };

    expand(QStringLiteral("Root/Work"));
    QCOMPARE(childLabels(QStringLiteral("Root/Work")),
             QStringList({QStringLiteral("Bob Smith"), QStringLiteral("Priya Patel"),
                          QStringLiteral("Sales")}));
    // A plain click starts the selection, and the two clicks with Control add a contact and a
    // group to it.
    clickLabel(QStringLiteral("Root/Work/Bob Smith"));
    clickLabel(QStringLiteral("Root/Work/Priya Patel"), Qt::ControlModifier);
    clickLabel(QStringLiteral("Root/Work/Sales"), Qt::ControlModifier);
    QCOMPARE(selectedLabels().size(), 3);
    m_client->feedback.yesNoAnswers << true;
    trigger(QStringLiteral("Delete1"));

    QCOMPARE(m_client->feedback.calls.value(0),
             QStringLiteral("ask:") + caption +
                 QStringLiteral("|Are you sure you want to remove 3 elements?"));
    QCOMPARE(m_client->feedback.busyTexts.value(0),
             QStringLiteral("Deleting selected elements..."));
    const QList<SandboxFixture::LoggedRequest> sent = m_sandbox.requests();
    // Guards the access to the first two entries. The exact number differs per row, because a
    // re-sign-in adds further requests.
    QVERIFY(sent.size() >= 2);
    QCOMPARE(sent.at(0).command, QStringLiteral("del_contact"));
    // Several ids go into one request, each followed by a comma, the last one too. The deletion of
    // a single element in deleteOne sends the bare id.
    QCOMPARE(valuesOf(sent.at(0).body).value(QStringLiteral("contact_id")),
             QStringLiteral("1004,1005,"));
    // The group command follows the contact command in every row, also where the first one failed.
    QCOMPARE(sent.at(1).command, QStringLiteral("del_group"));
    QCOMPARE(valuesOf(sent.at(1).body).value(QStringLiteral("group_id")), QStringLiteral("104,"));

    if (!fails) {
        QCOMPARE(commands().size(), 2);
        QCOMPARE(childLabels(QStringLiteral("Root/Work")), QStringList());
        QVERIFY(m_client->feedback.notices.isEmpty());
        QVERIFY(!m_client->feedback.calls.contains(QStringLiteral("resignin")));
        // The request named only group 104. Its subgroup 105 and the contacts in both have to
        // leave the session's lists with it.
        for (const qint32 id : {1004, 1005, 1006, 1007, 1008})
            QVERIFY(!m_client->session.findContactById(id));
        QVERIFY(!m_client->session.GroupList.find(QStringLiteral("104")));
        QVERIFY(!m_client->session.GroupList.find(QStringLiteral("105")));
        return;
    }

    // All three nodes went before the new session, whatever the service said ...
    QCOMPARE(commandsAtReSignIn,
             QStringList({QStringLiteral("del_contact"), QStringLiteral("del_group")}));
    QCOMPARE(workAtReSignIn, QStringList());
    // One notice for the whole deletion. Which text it has depends on the result: the lost session
    // has its own, E_ERROR gives the connection text.
    QCOMPARE(m_client->feedback.notices, QStringList{forcedContactResult == ResultCode::Sequence
                                                         ? QString(MessageText::LostSession)
                                                         : QString(MessageText::Connection)});
    QCOMPARE(m_client->feedback.calls.count(QStringLiteral("resignin")), 1);
    // ... and the new session shows what it kept: the contacts, not the group.
    QCOMPARE(commands().mid(2, 2),
             QStringList({QStringLiteral("login"), QStringLiteral("get_balance")}));
    // The failed del_contact left both contacts with the service, so they are back, while
    // del_group was carried out and Sales stays gone.
    QCOMPARE(childLabels(QStringLiteral("Root/Work")),
             QStringList({QStringLiteral("Bob Smith"), QStringLiteral("Priya Patel")}));
    QVERIFY(m_client->session.findContactById(1004));
    QVERIFY(!m_client->session.GroupList.find(QStringLiteral("104")));
}

// --- moving -----------------------------------------------------------------------

void TestAddressBookEditingSandbox::moveContactsThenAGroup()
{
    expand(QStringLiteral("Root/Friends"));
    expand(QStringLiteral("Root/Work"));
    // Ticks one of the two contacts that will move, so that the tick can be followed from Friends
    // to Work.
    clickImage(QStringLiteral("Root/Friends/Yuki Tanaka"));
    QCOMPARE(image(QStringLiteral("Root/Friends")), int(ContactTreeModel::GroupPartlyTicked));
    // Ticking and selecting are separate, so both contacts are selected by their labels; the move
    // goes by the selection and not by the tick.
    clickLabel(QStringLiteral("Root/Friends/Yuki Tanaka"));
    clickLabel(QStringLiteral("Root/Friends/Carlos Garc\u00eda"), Qt::ControlModifier);

    openTreeMenu();
    QMenu *root = moveSubmenu({QStringLiteral("Root")});
    QVERIFY(root);
    // Friends is where the selection is: not offered.
    QCOMPARE(visibleCaptions(root),
             QStringList({QStringLiteral("Choose this group"), QStringLiteral("-"),
                          QStringLiteral("Family"), QStringLiteral("Work")}));
    QMenu *work = moveSubmenu({QStringLiteral("Root"), QStringLiteral("Work")});
    QVERIFY(work);
    // Work has a subgroup, so it opens a submenu of its own, where its first item stands for Work
    // itself.
    QCOMPARE(visibleCaptions(work), QStringList({QStringLiteral("Choose this group"),
                                                 QStringLiteral("-"), QStringLiteral("Sales")}));
    // Looked up while the menu is open; the menu is then hidden before the action runs, as it is
    // when a user picks an item.
    QAction *choose = moveItem(work, QStringLiteral("Choose this group"));
    m_treeMenu->hide();
    choose->trigger();

    QCOMPARE(commands(), QStringList{QStringLiteral("move_contact")});
    const QMap<QString, QString> values = onlyRequest(QStringLiteral("move_contact"));
    // A move uses the same list form as the deletion of several elements, with a comma after each
    // id.
    QCOMPARE(values.value(QStringLiteral("contact_id")), QStringLiteral("1009,1010,"));
    QCOMPARE(values.value(QStringLiteral("new_group_id")), QStringLiteral("103"));
    QCOMPARE(m_client->feedback.busyTexts, QStringList{QStringLiteral("Moving element(s)...")});
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")), QStringList());
    // The moved contacts are sorted in among those already there, and the subgroup stays behind
    // all contacts.
    QCOMPARE(childLabels(QStringLiteral("Root/Work")),
             QStringList({QStringLiteral("Bob Smith"), QStringLiteral("Carlos Garc\u00eda"),
                          QStringLiteral("Priya Patel"), QStringLiteral("Yuki Tanaka"),
                          QStringLiteral("Sales")}));
    // The ticks follow: Friends has nothing left, Work holds one ticked contact.
    QCOMPARE(image(QStringLiteral("Root/Friends")), int(ContactTreeModel::GroupNoneTicked));
    QCOMPARE(image(QStringLiteral("Root/Work")), int(ContactTreeModel::GroupPartlyTicked));
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupPartlyTicked));

    // A search rebuilds the tree from the lists: the contacts stay where they went.
    typeFilter(QStringLiteral("a"));
    QVERIFY(node(QStringLiteral("Root/Work/Yuki Tanaka")).isValid());
    QVERIFY(node(QStringLiteral("Root/Work/Carlos Garc\u00eda")).isValid());
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")), QStringList());
    typeFilter(QString());
    // The ticks have to survive the rebuild as well, not only the places of the nodes.
    QCOMPARE(image(QStringLiteral("Root/Work")), int(ContactTreeModel::GroupPartlyTicked));

    // A group without subgroups is a target of its own.
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.busyTexts.clear();
    expand(QStringLiteral("Root/Family"));
    clickLabel(QStringLiteral("Root/Family/Cousins"));
    openTreeMenu();
    QMenu *rootAgain = moveSubmenu({QStringLiteral("Root")});
    QVERIFY(rootAgain);
    // Now Family is missing, because Cousins already sits in it, and the root is offered as a
    // target.
    QCOMPARE(visibleCaptions(rootAgain),
             QStringList({QStringLiteral("Choose this group"), QStringLiteral("-"),
                          QStringLiteral("Friends"), QStringLiteral("Work")}));
    QAction *friends = moveItem(rootAgain, QStringLiteral("Friends"));
    // Friends has no subgroups, so its item carries no submenu and is triggered directly, without
    // a "Choose this group".
    QVERIFY(friends && !friends->menu());
    m_treeMenu->hide();
    friends->trigger();

    QCOMPARE(commands(), QStringList{QStringLiteral("move_group")});
    const QMap<QString, QString> moved = onlyRequest(QStringLiteral("move_group"));
    // Even a single id has the comma after it when moving.
    QCOMPARE(moved.value(QStringLiteral("group_id")), QStringLiteral("102,"));
    QCOMPARE(moved.value(QStringLiteral("new_group_id")), QStringLiteral("106"));
    QCOMPARE(childLabels(QStringLiteral("Root/Family")),
             QStringList({QStringLiteral("Mom"), QStringLiteral("Dad")}));
    // The contents of the group travel with it, so the contact inside Cousins is now found one
    // path further on.
    QVERIFY(node(QStringLiteral("Root/Friends/Cousins/L\u00e9a Dubois")).isValid());
    // One more rebuild by a search: the list has to hold the new parent, as the check of parentId
    // below confirms directly.
    typeFilter(QStringLiteral("l"));
    QVERIFY(node(QStringLiteral("Root/Friends/Cousins/L\u00e9a Dubois")).isValid());
    QCOMPARE(m_client->session.GroupList.find(QStringLiteral("102"))->parentId, 106);
}

void TestAddressBookEditingSandbox::moveMenuFollowsTheSelection()
{
    // The action that stands for the submenu in the tree's menu; its enabled state tells whether
    // there is any target at all.
    QAction *move = m_treeMenu->findChild<QMenu *>(QStringLiteral("MoveToGroup"))->menuAction();
    // The root: nothing to move.
    clickLabel(QStringLiteral("Root"));
    // The menu is opened again for each selection before its items are checked, as a user would
    // do.
    openTreeMenu();
    QVERIFY(!move->isEnabled());
    QVERIFY(!m_page->findChild<QAction *>(QStringLiteral("Edit2"))->isEnabled());
    QVERIFY(!m_page->findChild<QAction *>(QStringLiteral("Delete2"))->isEnabled());
    // Adding stays possible with the root selected, since new elements can go to the top level.
    QVERIFY(m_page->findChild<QAction *>(QStringLiteral("Addnewcontact2"))->isEnabled());
    m_treeMenu->hide();

    // Everything at the top: no target is left.
    const QStringList top = childLabels(QStringLiteral("Root"));
    // The first click replaces the selection and the clicks with Control extend it to the whole
    // top level.
    clickLabel(QStringLiteral("Root/") + top.first());
    for (const QString &label : top.mid(1))
        clickLabel(QStringLiteral("Root/") + label, Qt::ControlModifier);
    QCOMPARE(selectedLabels().size(), top.size());
    openTreeMenu();
    // The selected nodes are in the root already, and each group at the top is itself being moved,
    // so no target remains.
    QVERIFY(!move->isEnabled());
    QVERIFY(m_page->findChild<QAction *>(QStringLiteral("Delete2"))->isEnabled());
    m_treeMenu->hide();

    // One contact at the top: the groups, not the root.
    clickLabel(QStringLiteral("Root/Spam Sender"));
    openTreeMenu();
    QVERIFY(move->isEnabled());
    // The contact is in the root already, so "Choose this group" and its separator are not visible
    // there; only the three groups can take it.
    QCOMPARE(
        visibleCaptions(moveSubmenu({QStringLiteral("Root")})),
        QStringList({QStringLiteral("Family"), QStringLiteral("Friends"), QStringLiteral("Work")}));
    m_treeMenu->hide();
    // Opening menus and submenus must not send anything.
    QVERIFY(commands().isEmpty());
}

// --- a lost session ---------------------------------------------------------------

void TestAddressBookEditingSandbox::lostSessionDuringAnyEdit_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("sent");
    // Uses the operation as the name of the row too, so a failure says which edit it was.
    const auto row = [](const char *operation, QStringList sent) {
        QTest::newRow(operation) << QString::fromLatin1(operation) << sent;
    };
    row("add contact", {QStringLiteral("add_contact")});
    row("add group", {QStringLiteral("add_group")});
    row("edit group", {QStringLiteral("edit_group")});
    row("edit contact", {QStringLiteral("edit_contact")});
    row("delete contact", {QStringLiteral("del_contact")});
    row("delete group", {QStringLiteral("del_group")});
    row("clear list", {QStringLiteral("del_group")});
    // Both commands are expected although the first already finds the session lost; the move below
    // behaves the same way.
    row("delete several", {QStringLiteral("del_contact"), QStringLiteral("del_group")});
    row("move", {QStringLiteral("move_contact"), QStringLiteral("move_group")});
}

void TestAddressBookEditingSandbox::runOperation(const QString &operation)
{
    const auto select = [this](const QStringList &paths) {
        clickLabel(paths.first());
        for (const QString &path : paths.mid(1))
            clickLabel(path, Qt::ControlModifier);
    };
    // The answers for every kind of operation are queued at once. Those that are not asked for are
    // dropped with the client and the dialogs in cleanup.
    m_client->feedback.yesNoAnswers << true;
    m_dialogs->contactAnswers << ContactAnswer{true, QStringLiteral("Zoe"),
                                               QStringLiteral("5550123"), QStringLiteral("183"),
                                               std::nullopt};
    m_dialogs->groupAnswers << QStringLiteral("Projects");
    if (operation == QStringLiteral("add contact")) {
        trigger(QStringLiteral("AddContact"));
    } else if (operation == QStringLiteral("add group")) {
        trigger(QStringLiteral("AddGroup"));
    } else if (operation == QStringLiteral("edit group")) {
        select({QStringLiteral("Root/Work")});
        trigger(QStringLiteral("Edit"));
    } else if (operation == QStringLiteral("edit contact")) {
        select({QStringLiteral("Root/Spam Sender")});
        trigger(QStringLiteral("Edit"));
    } else if (operation == QStringLiteral("delete contact")) {
        select({QStringLiteral("Root/Spam Sender")});
        trigger(QStringLiteral("Delete"));
    } else if (operation == QStringLiteral("delete group")) {
        select({QStringLiteral("Root/Work")});
        trigger(QStringLiteral("Delete"));
    } else if (operation == QStringLiteral("clear list")) {
        select({QStringLiteral("Root")});
        // Goes through the helper, as the Delete item is disabled while the root is selected.
        clearOrDelete(QStringLiteral("Delete"));
    } else if (operation == QStringLiteral("delete several")) {
        select({QStringLiteral("Root/Spam Sender"), QStringLiteral("Root/Work")});
        trigger(QStringLiteral("Delete"));
    } else if (operation == QStringLiteral("move")) {
        select({QStringLiteral("Root/Spam Sender"), QStringLiteral("Root/Work")});
        openTreeMenu();
        QAction *family = moveItem(moveSubmenu({QStringLiteral("Root")}), QStringLiteral("Family"));
        // Family has a subgroup and therefore a submenu. Its items exist only after aboutToShow,
        // which is sent by hand since the menu is never opened on screen.
        QMenu *familyMenu = family ? family->menu() : nullptr;
        QVERIFY(familyMenu);
        emit familyMenu->aboutToShow();
        QAction *choose = moveItem(familyMenu, QStringLiteral("Choose this group"));
        QVERIFY(choose);
        m_treeMenu->hide();
        choose->trigger();
    } else {
        // Leaves only this function; lostSessionDuringAnyEdit checks for the failure after the
        // call.
        QFAIL(qPrintable(operation));
    }
}

void TestAddressBookEditingSandbox::lostSessionDuringAnyEdit()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, sent);

    // Somebody signs in with the same login elsewhere: the session's token is void.
    QVERIFY(m_sandbox.signIn(demo, demoPassword).isValid());
    // Removes the login made just above, which would otherwise come first in commands().
    QVERIFY(m_sandbox.clearRequests());
    runOperation(operation);
    // A failed check in runOperation does not end this test, and the comparisons below would only
    // add misleading failures.
    if (QTest::currentTestFailed())
        return;

    // No login follows, because onReSignIn is not set in this test: the request for a re-sign-in
    // is logged and not carried out.
    QCOMPARE(commands(), sent);
    // One notice also for the operations with two commands, where each command finds the session
    // lost.
    QCOMPARE(m_client->feedback.notices, QStringList{QString(MessageText::LostSession)});
    QCOMPARE(m_client->feedback.noticeOwners, QList<QObject *>{m_page.get()});
    QCOMPARE(m_client->feedback.calls.count(QStringLiteral("resignin")), 1);
    // The notice comes after the busy window went, the re-sign-in last.
    QCOMPARE(m_client->feedback.calls.last(), QStringLiteral("resignin"));
    // Searches from the end, for the last time the busy window was hidden; the entry right after
    // it has to be the notice.
    const qsizetype hidden = m_client->feedback.calls.lastIndexOf(QStringLiteral("hide"));
    QVERIFY(hidden >= 0);
    QCOMPARE(m_client->feedback.calls.value(hidden + 1),
             QStringLiteral("notice:") + MessageText::LostSession);
}

QTEST_MAIN(TestAddressBookEditingSandbox)
#include "tst_addressbookeditingsandbox.moc"
