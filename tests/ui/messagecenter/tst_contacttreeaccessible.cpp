// The contact tree as a screen reader reads it: a tree whose items are the shown nodes
// with their labels, the tick image as checked, unchecked or (groups) partly checked, an
// unread reply in the description, and the keyboard's and the reader's way to tick.

#include "addressbook/contacttreemodel.h"
#include "core/replydata.h"
#include "support/messagecenterclient.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/messagecenter/trichediturl.h"

#include <QAccessible>
#include <QDateTime>
#include <QTest>

#include <memory>

// Each test changes the tree through the model, the view, the keyboard or an accessible action,
// then reads the result through QAccessible as a screen reader would. Items are mostly looked up
// again by label after a change, because expanding or reordering nodes changes which child stands
// where.
class TestContactTreeAccessible : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void itemsFollowTheShownNodes();
    void checkStatesFollowTheTickImages();
    void unreadReplyIsInTheDescription();
    void readerActionsTickAndShow();
    void keyboardTicksAndShows();
    void conversationIsReadOnlyText();

private:
    // Finds a node in the model by its path, whereas item() finds the accessible child by its
    // label alone.
    QModelIndex node(const QString &path) const { return NodeAt(m_tree->model(), path); }
    QAccessibleInterface *tree() const { return QAccessible::queryAccessibleInterface(m_tree); }
    QAccessibleInterface *item(const QString &label) const;
    QStringList itemNames() const;
    // Files a reply as the reply synchronisation does.
    void attachReply(const QString &contactId, const QString &text);

    std::unique_ptr<MessageCenterClient> m_client;
    std::unique_ptr<TFrameMessageCenter> m_page;
    // Found inside the page and destroyed with it, so it is valid only between init and cleanup.
    ContactTreeView *m_tree = nullptr;
};

void TestContactTreeAccessible::init()
{
    // The client comes first and has its address book filled before the page exists, since the
    // page is constructed on the client's context and flows.
    m_client = std::make_unique<MessageCenterClient>();
    m_client->fillAddressBook();
    m_page =
        std::make_unique<TFrameMessageCenter>(*m_client->context, m_client->flows->messageCenter);
    m_page->resize(760, 520);
    m_page->SetUpPage();
    m_page->show();
    // The tests use screen rectangles and keyboard focus, which need a window that is really on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_tree = m_page->findChild<ContactTreeView *>();
    QVERIFY(m_tree);
}

void TestContactTreeAccessible::cleanup()
{
    // The page goes before the client, because it was built on objects that the client holds.
    m_page.reset();
    m_client.reset();
}

// Returns the first tree item with this label, or null when no shown node has it. Nodes under a
// collapsed group are not found, so a test has to expand the group first; callers that use the
// result directly rely on that.
QAccessibleInterface *TestContactTreeAccessible::item(const QString &label) const
{
    QAccessibleInterface *view = tree();
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface *child = view->child(i);
        // The role test passes over the header, which is also a child of the view.
        if (child && child->role() == QAccessible::TreeItem &&
            child->text(QAccessible::Name) == label)
            return child;
    }
    return nullptr;
}

QStringList TestContactTreeAccessible::itemNames() const
{
    QStringList names;
    QAccessibleInterface *view = tree();
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface *child = view->child(i);
        if (child && child->role() == QAccessible::TreeItem)
            names.append(child->text(QAccessible::Name));
    }
    return names;
}

void TestContactTreeAccessible::attachReply(const QString &contactId, const QString &text)
{
    // Static, so the ids keep rising across the tests of one run, starting at 61, and no two
    // replies share one.
    static int id = 60;
    ReplyData reply;
    reply.id = ++id;
    // The time is handed over as text holding seconds since the epoch.
    reply.time = QString::number(QDateTime(QDate(2026, 12, 15), QTime(11, 0)).toSecsSinceEpoch());
    reply.contactId = contactId;
    reply.text = text;
    // QVERIFY returns from this helper only: a failure is recorded, but the calling test goes on.
    QVERIFY(m_client->history->AttachReply(reply));
}

void TestContactTreeAccessible::itemsFollowTheShownNodes()
{
    QAccessibleInterface *view = tree();
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::Tree);
    QCOMPARE(itemNames(),
             QStringList({QStringLiteral("Root"), QStringLiteral("Anna"), QStringLiteral("Bob"),
                          QStringLiteral("Family"), QStringLiteral("Friends")}));

    // Expanding puts the three children between Family and Friends, so the items must follow the
    // visual order and not be appended at the end.
    m_tree->expand(node(QStringLiteral("Root/Family")));
    QCOMPARE(itemNames(),
             QStringList({QStringLiteral("Root"), QStringLiteral("Anna"), QStringLiteral("Bob"),
                          QStringLiteral("Family"), QStringLiteral("Eve"), QStringLiteral("Max"),
                          QStringLiteral("Cousins"), QStringLiteral("Friends")}));
    // Numbered as the view numbers them in its focus events: the header first.
    for (int i = 0; i < view->childCount(); ++i) {
        // Asking for a child and then for its index must lead back to the same number, and a focus
        // event that carries such a number then reaches the right item.
        QAccessibleInterface *child = view->child(i);
        QVERIFY(child);
        QCOMPARE(view->indexOfChild(child), i);
        QCOMPARE(child->parent(), view);
    }
    QVERIFY(view->child(0)->state().invisible);

    QAccessibleInterface *family = item(QStringLiteral("Family"));
    QVERIFY(family->state().expandable);
    QVERIFY(family->state().expanded);
    QVERIFY(item(QStringLiteral("Friends"))->state().expandable);
    QVERIFY(!item(QStringLiteral("Friends"))->state().expanded);
    QVERIFY(!item(QStringLiteral("Eve"))->state().expandable);
    // Where the reader points: the item under a screen position.
    QAccessibleInterface *eve = item(QStringLiteral("Eve"));
    // Both rect() and childAt() work in screen coordinates, so the centre can be passed on
    // unchanged. Comparing pointers also requires that the view hands out the same interface
    // object for the same node.
    QCOMPARE(view->childAt(eve->rect().center().x(), eve->rect().center().y()), eve);
}

void TestContactTreeAccessible::checkStatesFollowTheTickImages()
{
    m_tree->expand(node(QStringLiteral("Root/Family")));
    // One ticked contact out of Family's children leaves Family, and Root above it, partly
    // checked, while its siblings stay unchecked.
    m_client->contactTree->toggleCheck(node(QStringLiteral("Root/Family/Eve")));

    struct Expected {
        const char *label;
        bool checked;
        bool mixed;
    };
    // Checked and mixed exclude each other in this table: a partly ticked group reports mixed with
    // checked false.
    const Expected expected[] = {
        {"Root", false, true},     {"Anna", false, false}, {"Family", false, true},
        {"Eve", true, false},      {"Max", false, false},  {"Cousins", false, false},
        {"Friends", false, false},
    };
    for (const Expected &e : expected) {
        QAccessibleInterface *node = item(QString::fromLatin1(e.label));
        QVERIFY2(node, e.label);
        const QAccessible::State state = node->state();
        QVERIFY2(state.checkable, e.label);
        // The state flags are one-bit fields of an integer type, hence the conversion before
        // comparing with a bool.
        QVERIFY2(bool(state.checked) == e.checked, e.label);
        QVERIFY2(bool(state.checkStateMixed) == e.mixed, e.label);
    }

    // Every contact of the family ticked: the group is checked, not mixed.
    m_client->contactTree->toggleCheck(node(QStringLiteral("Root/Family/Max")));
    m_client->contactTree->toggleCheck(node(QStringLiteral("Root/Family/Cousins")));
    QAccessibleInterface *family = item(QStringLiteral("Family"));
    QVERIFY(family->state().checked);
    QVERIFY(!family->state().checkStateMixed);
    // Root stays mixed, because Anna, Bob and the Friends group are still without a tick.
    QVERIFY(item(QStringLiteral("Root"))->state().checkStateMixed);
}

void TestContactTreeAccessible::unreadReplyIsInTheDescription()
{
    QCOMPARE(item(QStringLiteral("Bob"))->text(QAccessible::Description), QString());
    // The contact id "2" belongs to Bob, as the description checked below shows; Anna has the id
    // "1" in the later tests.
    attachReply(QStringLiteral("2"), QStringLiteral("On my way"));

    QAccessibleInterface *bob = item(QStringLiteral("Bob"));
    QVERIFY(bob);
    QCOMPARE(bob->text(QAccessible::Description), QStringLiteral("unread reply"));
    // An unread reply changes the description only and must not be reported as a tick.
    QVERIFY(!bob->state().checked);
    QCOMPARE(item(QStringLiteral("Anna"))->text(QAccessible::Description), QString());
    // Unread contacts come first among their siblings, and the items follow.
    QCOMPARE(itemNames().mid(0, 3),
             QStringList({QStringLiteral("Root"), QStringLiteral("Bob"), QStringLiteral("Anna")}));
}

void TestContactTreeAccessible::readerActionsTickAndShow()
{
    QAccessibleInterface *anna = item(QStringLiteral("Anna"));
    QAccessibleActionInterface *actions = anna->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    actions->doAction(QAccessibleActionInterface::toggleAction());
    // The model is asked too, so the action has to change the real tick and not just the state the
    // reader is told.
    QCOMPARE(node(QStringLiteral("Root/Anna")).data(ContactTreeModel::ImageRole).toInt(),
             int(ContactTreeModel::ContactTicked));
    anna = item(QStringLiteral("Anna"));
    QVERIFY(anna->state().checked);
    QVERIFY(item(QStringLiteral("Root"))->state().checkStateMixed);

    // Pressing shows the conversation and reads the reply, as a click on the label does;
    // the tick stays.
    attachReply(QStringLiteral("1"), QStringLiteral("On my way"));
    QCOMPARE(item(QStringLiteral("Anna"))->text(QAccessible::Description),
             QStringLiteral("unread reply"));
    item(QStringLiteral("Anna"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_tree->currentIndex(), node(QStringLiteral("Root/Anna")));
    QVERIFY(
        m_page->findChild<TRichEditURL *>()->toPlainText().contains(QStringLiteral("On my way")));
    // An empty description means the reply now counts as read.
    QCOMPARE(item(QStringLiteral("Anna"))->text(QAccessible::Description), QString());
    QVERIFY(item(QStringLiteral("Anna"))->state().checked);
}

void TestContactTreeAccessible::keyboardTicksAndShows()
{
    // The focus has to be on the tree for the item to report itself focused. The current index
    // then decides which node the key acts on.
    m_tree->setFocus();
    m_tree->setCurrentIndex(node(QStringLiteral("Root/Bob")));
    QTest::keyClick(m_tree, Qt::Key_Space);
    QCOMPARE(node(QStringLiteral("Root/Bob")).data(ContactTreeModel::ImageRole).toInt(),
             int(ContactTreeModel::ContactTicked));
    QAccessibleInterface *bob = item(QStringLiteral("Bob"));
    QVERIFY(bob->state().checked);
    QVERIFY(bob->state().focused);
    // The tree names the current item as its focus child, which is how a reader finds the item
    // from the focused widget.
    QCOMPARE(tree()->focusChild(), bob);
    // A second Space takes the tick away again, so the key toggles and does not merely set.
    QTest::keyClick(m_tree, Qt::Key_Space);
    QVERIFY(!item(QStringLiteral("Bob"))->state().checked);

    // Space on a group ticks everything below it.
    m_tree->setCurrentIndex(node(QStringLiteral("Root/Friends")));
    QTest::keyClick(m_tree, Qt::Key_Space);
    QVERIFY(item(QStringLiteral("Friends"))->state().checked);

    // Return reads a contact's conversation, as a click on its label does.
    attachReply(QStringLiteral("1"), QStringLiteral("See you at noon"));
    m_tree->setCurrentIndex(node(QStringLiteral("Root/Anna")));
    QTest::keyClick(m_tree, Qt::Key_Return);
    QVERIFY(m_page->findChild<TRichEditURL *>()->toPlainText().contains(
        QStringLiteral("See you at noon")));
    QCOMPARE(item(QStringLiteral("Anna"))->text(QAccessible::Description), QString());
    // Unlike Space, Return leaves the tick alone.
    QVERIFY(!item(QStringLiteral("Anna"))->state().checked);
}

void TestContactTreeAccessible::conversationIsReadOnlyText()
{
    QAccessibleInterface *view =
        QAccessible::queryAccessibleInterface(m_page->findChild<TRichEditURL *>());
    QVERIFY(view);
    // The accessible name is what tells the reader which text this is, since the content changes
    // with the contact.
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Conversation"));
    QVERIFY(view->state().readOnly);
    // The text interface lets a reader move through the conversation by character or line, even
    // though it cannot be edited.
    QVERIFY(view->textInterface());
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestContactTreeAccessible)
#include "tst_contacttreeaccessible.moc"
