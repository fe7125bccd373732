// The message center page offscreen: ticking by the image, Select All and Clear
// Selection against the Send button, the search box, the keys of the message box, the
// selection among siblings, the contact and information hints, remembered groups, the
// conversation view's escaping and links, unread replies, message files and the
// account page address. The channel points at a closed port: a send fails at once.

#include "addressbook/contacttreemodel.h"
#include "core/contactdata.h"
#include "protocol/messagetexts.h"
#include "support/messagecenterclient.h"
#include "ui/messagecenter/bevelpanel.h"
#include "ui/messagecenter/composerpanel.h"
#include "ui/messagecenter/contactshintwindow.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/messagememo.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/messagecenter/trichediturl.h"
#include "ui/widgets/hintinfo.h"
#include "ui/widgets/hintmanager.h"
#include "ui/widgets/infohintwindow.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/ownerdrawnmenu.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <memory>

// Each test gets its own client with a filled address book, a hint manager and a page, and works
// the page mostly as a user would, by mouse and key events on child widgets found by object name.
// Results are read back from the widgets, from the contact tree and session records, and from the
// calls the feedback port recorded. The tree is addressed by paths such as Root/Family/Eve, looked
// up again when needed because replies and searches move or rebuild rows. The raw widget pointers
// belong to the page and are valid only between makePage() and cleanup().
class TestMessageCenterPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutNamesAndTexts();
    void imageClickTicksLabelClickShows();
    void groupImageTicksEverythingBelow();
    void selectAllAndClearSelection_data();
    void selectAllAndClearSelection();
    void searchRebuildsOnEveryChange();
    void searchOpensTheGroupsOfItsMatches();
    void charactersTheCodePageLacksAreMarked();
    void treePanelCaption();
    void keysOfTheMessageBox_data();
    void keysOfTheMessageBox();
    void counterAndStoredMessage();
    void textIsKeptAsTheBoxHoldsIt_data();
    void textIsKeptAsTheBoxHoldsIt();
    void savedMessageComesBackOnlyWhenKept_data();
    void savedMessageComesBackOnlyWhenKept();
    void rightClickSelectsTheNodeAndOpensTheMenu();
    void csvItemsArePlusOnlyUntilAPlusAccount();
    void selectionStaysAmongSiblings();
    void contactHint();
    void informationHint();
    void expandedGroupsAreRemembered();
    void conversationIsEscapedAndOnlyWebLinksOpen();
    void conversationScrolledToNewest();
    void replyMarksSortsAndRefreshes();
    void waitingReplyRingsOnRebuildNotOnSearch();
    void replyForAContactTheSearchHidesRingsAtOnce();
    void messageFileLoadSaveClear();
    void failedLoadKeepsTheText();
    void accountPageUrl_data();
    void accountPageUrl();
    void accountFeaturesOpensTheAccountPage();
    void refreshGoesThroughTheMainWindow();

private:
    QModelIndex node(const QString &path) const;
    int image(const QString &path) const;
    QStringList childLabels(const QString &path) const;
    QStringList contactLabels() const;
    ContactData *contact(qint32 id) const;
    void clickImage(const QString &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickLabel(const QString &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    Qt::MouseButton button = Qt::LeftButton);
    void moveOver(const QPoint &pos);
    QStringList selectedLabels() const;
    void typeMessage(const QString &text);
    QStringList opened() const;
    void makePage();

    // Declared in the order of dependence: members are destroyed in reverse, so the page goes
    // before the hint manager and the client whose context it was built on, as cleanup() also does
    // by hand.
    std::unique_ptr<MessageCenterClient> m_client;
    std::unique_ptr<HintManager> m_hints;
    std::unique_ptr<TFrameMessageCenter> m_page;
    // Children of m_page, not owned here; makePage() looks them up again because a new page has
    // new ones.
    ContactTreeView *m_tree = nullptr;
    MessageMemo *m_memo = nullptr;
    JButton *m_send = nullptr;
    TRichEditURL *m_view = nullptr;
};

void TestMessageCenterPage::init()
{
    m_client = std::make_unique<MessageCenterClient>();
    m_client->fillAddressBook();
    m_hints = std::make_unique<HintManager>();
    // Set before makePage(), since the page is constructed from this context and the manager must
    // already be in it by then.
    m_client->context->hints = m_hints.get();
    makePage();
}

// Also called by a test that has changed the settings and needs a page that starts from them. The
// old page is destroyed before the new one is built, and with it its hint connection, because the
// page is that connection's context object.
void TestMessageCenterPage::makePage()
{
    m_page.reset();
    // Makes 15 December today for the page, so a message of that day is stamped with the time
    // alone, as in Me (09:30:00).
    m_client->clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(12, 0));
    m_page =
        std::make_unique<TFrameMessageCenter>(*m_client->context, m_client->flows->messageCenter);
    // The main window's hint handler asks the page, as here.
    connect(m_hints.get(), &HintManager::aboutToShowHint, m_page.get(),
            [this](HintInfo *info) { m_page->adjustHint(info); });
    m_page->resize(760, 520);
    m_page->SetUpPage();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_tree = m_page->findChild<ContactTreeView *>(QStringLiteral("Tree"));
    m_memo = m_page->findChild<MessageMemo *>(QStringLiteral("MemoMessage"));
    m_send = m_page->findChild<JButton *>(QStringLiteral("JButton2"));
    m_view = m_page->findChild<TRichEditURL *>(QStringLiteral("RichEditURL"));
    QVERIFY(m_tree && m_memo && m_send && m_view);
    // Drops whatever the setup reported, so a test can compare the recorded calls with exactly
    // what it caused.
    m_client->feedback.calls.clear();
}

void TestMessageCenterPage::cleanup()
{
    m_page.reset();
    m_hints.reset();
    m_client.reset();
}

QModelIndex TestMessageCenterPage::node(const QString &path) const
{
    return NodeAt(m_tree->model(), path);
}

// One number carries the kind of node, its tick and, for a contact, the unread mark; the tests
// compare it with the model's constants such as UnreadUnticked.
int TestMessageCenterPage::image(const QString &path) const
{
    return node(path).data(ContactTreeModel::ImageRole).toInt();
}

QStringList TestMessageCenterPage::childLabels(const QString &path) const
{
    return ChildLabelsAt(m_tree->model(), path);
}

// Walks the model's tree, groups left out, and keeps the tree's order: a contact of Family comes
// before one of Friends. Closed groups are walked as well, so this tells what a search left in the
// tree, not what is visible on screen.
QStringList TestMessageCenterPage::contactLabels() const
{
    QStringList labels;
    m_client->contactTree->forEachNode([&](const QModelIndex &index, ContactData &record) {
        if (!record.isGroup)
            labels << index.data().toString();
        return true;
    });
    return labels;
}

ContactData *TestMessageCenterPage::contact(qint32 id) const
{
    return m_client->session.findContactById(id);
}

// The row is scrolled into view first, because imageRect() is taken in viewport coordinates and a
// click outside the viewport would hit nothing. A wrong path fails the test here, but QVERIFY2
// returns only from this helper, so the caller runs on.
void TestMessageCenterPage::clickImage(const QString &path, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = node(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tree->scrollTo(index);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, modifiers,
                      m_tree->imageRect(index).center());
}

// Works as clickImage() does, on the other part of the row: the image ticks, the label selects and
// shows.
void TestMessageCenterPage::clickLabel(const QString &path, Qt::KeyboardModifiers modifiers,
                                       Qt::MouseButton button)
{
    const QModelIndex index = node(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tree->scrollTo(index);
    QTest::mouseClick(m_tree->viewport(), button, modifiers, m_tree->labelRect(index).center());
}

// Delivers a hover with no button held straight to the viewport, without moving the real pointer.
// sendEvent() returns after the handling, so the tool tip can be compared on the next line.
void TestMessageCenterPage::moveOver(const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), m_tree->viewport()->mapToGlobal(QPointF(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_tree->viewport(), &move);
}

// Comes in tree order, not in the order of the clicks, so the expected lists can be fixed.
QStringList TestMessageCenterPage::selectedLabels() const
{
    QStringList labels;
    m_client->contactTree->forEachNode([&](const QModelIndex &index, ContactData &) {
        if (m_tree->selectionModel()->isSelected(index))
            labels << index.data().toString();
        return true;
    });
    return labels;
}

// Inserts over a full selection, which is an edit of the box as typing or pasting would be, and
// replaces any text left there. Empty text simply empties the box.
void TestMessageCenterPage::typeMessage(const QString &text)
{
    m_memo->setFocus();
    m_memo->selectAll();
    m_memo->insertPlainText(text);
}

// The feedback port notes an opened address as open: followed by the address; other calls are
// filtered out.
QStringList TestMessageCenterPage::opened() const
{
    return m_client->feedback.calls.filter(QStringLiteral("open:"));
}

// --- layout -----------------------------------------------------------------------

void TestMessageCenterPage::layoutNamesAndTexts()
{
    // A label that is not found yields a text of its own, so the comparison fails with a readable
    // message instead of a null pointer being followed.
    const auto text = [this](const char *name) {
        const auto *label = m_page->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    };
    QCOMPARE(text("Label1"), QStringLiteral("Message:"));
    QCOMPARE(text("Label2"), QStringLiteral("Account Features"));
    QCOMPARE(text("Label3"), QStringLiteral("Contacts"));
    QCOMPARE(text("Label4"), QStringLiteral("  Check user(s) to send SMS"));
    QCOMPARE(text("Label9"), QStringLiteral("Search:"));
    QCOMPARE(text("lSymbols"), QStringLiteral("0"));
    QCOMPARE(text("lSend"), QStringLiteral("480"));
    QCOMPARE(text("lBroadcast"), QStringLiteral("3"));
    QCOMPARE(text("lRecieve"), QStringLiteral("enabled"));

    const auto caption = [this](const char *name) {
        const auto *button = m_page->findChild<JButton *>(QString::fromLatin1(name));
        return button ? button->text() : QStringLiteral("<missing>");
    };
    QCOMPARE(caption("ButtonSend"), QStringLiteral("&Message"));
    QCOMPARE(caption("JButton2"), QStringLiteral("&Send"));
    QCOMPARE(caption("JButtonRefresh"), QStringLiteral("&Refresh"));
    QCOMPARE(caption("Presets"), QStringLiteral("&Presets"));
    QCOMPARE(caption("BtnAdd"), QStringLiteral("&Add"));
    QVERIFY(!m_send->isEnabled());

    // The contacts column keeps its design width on the right.
    const auto *right = m_page->findChild<QWidget *>(QStringLiteral("PanelRight"));
    QVERIFY(right);
    QCOMPARE(right->width(), 203);
    // The panel's right edge in page coordinates meets the page's: at a width of 760 it runs from
    // 557 to 760.
    QCOMPARE(right->mapTo(m_page.get(), QPoint(right->width(), 0)).x(), m_page->width());
    QCOMPARE(m_page->findChild<QWidget *>(QStringLiteral("PanelMessage"))->height(), 177);
    QCOMPARE(m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter"))->toolTip(),
             QStringLiteral("Enter name or phone number"));

    // Contacts before groups, the root open, the groups shut.
    QCOMPARE(childLabels(QStringLiteral("Root")),
             QStringList({QStringLiteral("Anna"), QStringLiteral("Bob"), QStringLiteral("Family"),
                          QStringLiteral("Friends")}));
    QVERIFY(m_tree->isExpanded(node(QStringLiteral("Root"))));
    QVERIFY(!m_tree->isExpanded(node(QStringLiteral("Root/Family"))));
}

// --- ticks ------------------------------------------------------------------------

void TestMessageCenterPage::imageClickTicksLabelClickShows()
{
    m_client->history->AppendMessage(
        *contact(2), QStringLiteral("See you at eight"), 0,
        QDateTime(QDate(2026, 12, 15), QTime(9, 30)).toSecsSinceEpoch());

    clickImage(QStringLiteral("Root/Anna"));
    QVERIFY(contact(1)->nodeFlags & ContactData::CheckedFlag);
    QCOMPARE(image(QStringLiteral("Root/Anna")), int(ContactTreeModel::ContactTicked));

    clickLabel(QStringLiteral("Root/Bob"));
    QVERIFY(!(contact(2)->nodeFlags & ContactData::CheckedFlag));
    QCOMPARE(image(QStringLiteral("Root/Bob")), int(ContactTreeModel::ContactUnticked));
    QVERIFY(m_view->toPlainText().contains(QStringLiteral("See you at eight")));

    // A second click on the image takes the tick away again; a group's label empties the view.
    clickImage(QStringLiteral("Root/Anna"));
    QVERIFY(!(contact(1)->nodeFlags & ContactData::CheckedFlag));
    clickLabel(QStringLiteral("Root/Family"));
    QVERIFY(m_view->toPlainText().isEmpty());

    // Beside the label nothing happens.
    const QRect label = m_tree->labelRect(node(QStringLiteral("Root/Anna")));
    // Forty pixels past the label is still Anna's row, but neither her image nor her label.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {},
                      QPoint(label.right() + 40, label.center().y()));
    QVERIFY(!(contact(1)->nodeFlags & ContactData::CheckedFlag));
}

void TestMessageCenterPage::groupImageTicksEverythingBelow()
{
    // A row inside a closed group has no place on screen to click, so the group is opened first.
    m_tree->expand(node(QStringLiteral("Root/Family")));
    clickImage(QStringLiteral("Root/Family/Eve"));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupPartlyTicked));

    // A click on a partly ticked group fills it up; from fully ticked the next click clears it.
    // Contacts 7, 8 and 9 are all that lie under Family, the one in Cousins included, so the tick
    // goes down through nested groups.
    clickImage(QStringLiteral("Root/Family"));
    for (const qint32 id : {7, 8, 9})
        QVERIFY(contact(id)->nodeFlags & ContactData::CheckedFlag);
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupAllTicked));
    // Root stays partly ticked because Anna, Bob and the contacts of Friends are not.
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupPartlyTicked));
    QCOMPARE(m_client->contactTree->recipientIds(), QList<qint32>({7, 8, 9}));

    clickImage(QStringLiteral("Root/Family"));
    for (const qint32 id : {7, 8, 9})
        QVERIFY(!(contact(id)->nodeFlags & ContactData::CheckedFlag));
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupNoneTicked));
}

// Sendable means more than non-empty: text made of blanks, tabs and line breaks alone keeps Send
// off even with every contact ticked.
void TestMessageCenterPage::selectAllAndClearSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sendable");
    QTest::newRow("no text") << QString() << false;
    QTest::newRow("blanks and breaks") << QStringLiteral("  \n\t ") << false;
    QTest::newRow("a word") << QStringLiteral("Hi") << true;
}

void TestMessageCenterPage::selectAllAndClearSelection()
{
    QFETCH(QString, text);
    QFETCH(bool, sendable);
    typeMessage(text);
    QVERIFY(!m_send->isEnabled());

    auto *selectAll = m_page->findChild<QAction *>(QStringLiteral("SelectAll1"));
    auto *clear = m_page->findChild<QAction *>(QStringLiteral("ClearSelection2"));
    QVERIFY(selectAll && clear);
    selectAll->trigger();
    QCOMPARE(m_send->isEnabled(), sendable);
    // Recipients come in tree order, which is contacts before groups: Anna 1 and Bob 2, then
    // Family with 7, 8 and 9, then Friends with 4 and 5.
    QCOMPARE(m_client->contactTree->recipientIds(), QList<qint32>({1, 2, 7, 8, 9, 4, 5}));

    clear->trigger();
    QVERIFY(!m_send->isEnabled());
    QVERIFY(m_client->contactTree->recipientIds().isEmpty());
}

void TestMessageCenterPage::searchRebuildsOnEveryChange()
{
    auto *filter = m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter"));
    const QStringList everyGroup{QStringLiteral("Family"), QStringLiteral("Friends")};

    // Max comes before Carl because Family precedes Friends. Bob, Eve and Zed have no a and drop
    // out.
    QTest::keyClicks(filter, QStringLiteral("a"));
    QCOMPARE(contactLabels(), QStringList({QStringLiteral("Anna"), QStringLiteral("Max"),
                                           QStringLiteral("Carl"), QStringLiteral("Dora")}));
    // The box now holds "an", and the only such pair in Anna starts with a capital, so the search
    // ignores case. Max, Carl and Dora no longer match.
    QTest::keyClicks(filter, QStringLiteral("n"));
    QCOMPARE(contactLabels(), QStringList({QStringLiteral("Anna")}));
    // Groups stay, empty ones too.
    QCOMPARE(
        childLabels(QStringLiteral("Root")),
        QStringList({QStringLiteral("Anna"), QStringLiteral("Family"), QStringLiteral("Friends")}));
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")), QStringList({QStringLiteral("Empty")}));
    QCOMPARE(m_page->filterText(), QStringLiteral("an"));

    // Two steps back, through a single letter to the empty box, must bring all seven contacts
    // back.
    QTest::keyClick(filter, Qt::Key_Backspace);
    QTest::keyClick(filter, Qt::Key_Backspace);
    QCOMPARE(contactLabels().size(), 7);
}

void TestMessageCenterPage::searchOpensTheGroupsOfItsMatches()
{
    // A reference to the live list, not a copy, so the comparisons below see what the tree has
    // stored by then.
    const QStringList &expanded = m_client->settings->currentUser()->expanded;
    m_tree->expand(node(QStringLiteral("Root/Friends")));
    // The list holds group ids as text; 10 is Friends, opened by hand the line before.
    QCOMPARE(expanded, QStringList({QStringLiteral("10")}));
    auto *filter = m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter"));

    // Zed lies two closed groups deep.
    QTest::keyClicks(filter, QStringLiteral("zed"));
    QCOMPARE(contactLabels(), QStringList({QStringLiteral("Zed")}));
    QVERIFY(m_tree->isExpanded(node(QStringLiteral("Root/Family"))));
    QVERIFY(m_tree->isExpanded(node(QStringLiteral("Root/Family/Cousins"))));
    // A remembered group stays open; one without a match stays as it was.
    QVERIFY(m_tree->isExpanded(node(QStringLiteral("Root/Friends"))));
    QVERIFY(!m_tree->isExpanded(node(QStringLiteral("Root/Friends/Empty"))));
    // What was opened for the search is not remembered.
    QCOMPARE(expanded, QStringList({QStringLiteral("10")}));

    // Cleared, the tree is as it was.
    filter->clear();
    QVERIFY(!m_tree->isExpanded(node(QStringLiteral("Root/Family"))));
    QVERIFY(m_tree->isExpanded(node(QStringLiteral("Root/Friends"))));
    QCOMPARE(expanded, QStringList({QStringLiteral("10")}));
}

// --- the message box --------------------------------------------------------------

void TestMessageCenterPage::treePanelCaption()
{
    auto *panel = m_page->findChild<BevelPanel *>(QStringLiteral("Panel4"));
    QVERIFY(panel);
    QCOMPARE(panel->caption(), QStringLiteral("Please wait while loading..."));
    // Behind the tree, which covers it.
    QCOMPARE(m_tree->parentWidget(), panel);
    // The tree's geometry is in the panel's coordinates, so the panel's own centre can be tested
    // against it directly.
    QVERIFY(m_tree->geometry().contains(panel->rect().center()));
}

void TestMessageCenterPage::charactersTheCodePageLacksAreMarked()
{
    // The client's code page is 1252.
    auto *note = m_page->findChild<QLabel *>(QStringLiteral("LabelLostCharacters"));
    QVERIFY(note);
    // Both the accented letter and the euro sign exist in 1252, so being outside ASCII is not what
    // earns a mark.
    m_memo->setPlainText(QStringLiteral("Hi \u00e9 \u20ac"));
    QVERIFY(m_memo->extraSelections().isEmpty());
    QVERIFY(note->isHidden());

    // One selection per lost character, not per run: H, i and the line break take positions 0 to
    // 2, so the six Cyrillic letters stand at 3 to 8, and the exclamation mark is left unmarked.
    m_memo->setPlainText(QStringLiteral("Hi\nПривет!"));
    const QList<QTextEdit::ExtraSelection> marks = m_memo->extraSelections();
    QCOMPARE(marks.size(), 6);
    QCOMPARE(marks.first().cursor.selectionStart(), 3);
    QCOMPARE(marks.last().cursor.selectedText(), QStringLiteral("т"));
    QCOMPARE(marks.first().format.underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(marks.first().format.underlineColor(), QColor(Qt::red));
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("6 characters will arrive as \"?\""));

    m_memo->setPlainText(QStringLiteral("\u0436"));
    QCOMPARE(note->text(), QStringLiteral("1 character will arrive as \"?\""));
    m_memo->clear();
    QVERIFY(note->isHidden());
}

// Each row gives the tick, the text, the modifiers held with Enter, whether a send starts and what
// the box holds afterwards. A send needs a ticked contact and text that is not blank; Ctrl turns
// the key into a line break.
void TestMessageCenterPage::keysOfTheMessageBox_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("Enter sends") << true << QStringLiteral("Hi") << int(Qt::NoModifier) << true
                                 << QStringLiteral("Hi");
    QTest::newRow("keypad Enter sends")
        << true << QStringLiteral("Hi") << int(Qt::KeypadModifier) << true << QStringLiteral("Hi");
    QTest::newRow("Enter without a tick")
        << false << QStringLiteral("Hi") << int(Qt::NoModifier) << false << QStringLiteral("Hi");
    QTest::newRow("Enter on blanks")
        << true << QStringLiteral("   ") << int(Qt::NoModifier) << false << QStringLiteral("   ");
    QTest::newRow("Ctrl+Enter breaks the line")
        << true << QStringLiteral("Hi") << int(Qt::ControlModifier) << false
        << QStringLiteral("Hi\n");
    QTest::newRow("Shift+Enter does nothing")
        << true << QStringLiteral("Hi") << int(Qt::ShiftModifier) << false << QStringLiteral("Hi");
}

void TestMessageCenterPage::keysOfTheMessageBox()
{
    QFETCH(bool, ticked);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, sends);
    QFETCH(QString, textAfter);
    if (ticked)
        clickImage(QStringLiteral("Root/Anna"));
    typeMessage(text);
    m_client->feedback.calls.clear();

    // The keypad's key has its own code as well as its modifier, and both must go together to be
    // like the real key.
    const Qt::Key key = modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
    QTest::keyClick(m_memo, key, Qt::KeyboardModifiers(modifiers));

    // For the sending rows this also shows that a failed send does not cost the user the text.
    QCOMPARE(m_memo->toPlainText(), textAfter);
    // Nothing answers on the closed port: the send ends with the connection notice.
    QCOMPARE(m_client->feedback.busyTexts.contains(QString(MessageText::BusySending)), sends);
    if (sends)
        QCOMPARE(m_client->feedback.notices, QStringList({QString(MessageText::Connection)}));
    else
        QVERIFY(m_client->feedback.calls.isEmpty());
}

void TestMessageCenterPage::counterAndStoredMessage()
{
    const UserSettings *user = m_client->settings->currentUser();
    // "alice" costs 7 characters: 153 fit into one message.
    typeMessage(QString(153, QLatin1Char('x')));
    auto *symbols = m_page->findChild<QLabel *>(QStringLiteral("lSymbols"));
    QCOMPARE(symbols->text(), QStringLiteral("153/153"));
    // A line break counts as the two characters CR LF it is stored as: 153 + 2 = 155, which is
    // past 153 and so becomes a second message.
    QTest::keyClick(m_memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(symbols->text(), QStringLiteral("155/153 (2 messages will be sent)"));
    // Kept with CR LF on every change, whatever autoSaveMessage says.
    QCOMPARE(user->message, QString(153, QLatin1Char('x')) + QStringLiteral("\r\n"));
}

// QTextEdit's plain text turns a no-break space into a blank and a line separator into a line
// break. These rows require that the stored text keeps both and that only a real line break
// becomes CR LF.
void TestMessageCenterPage::textIsKeptAsTheBoxHoldsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no-break space") << QStringLiteral("8\u00a0pm") << QStringLiteral("8\u00a0pm");
    QTest::newRow("line separator")
        << QStringLiteral("one\u2028two") << QStringLiteral("one\u2028two");
    QTest::newRow("line break") << QStringLiteral("one\ntwo") << QStringLiteral("one\r\ntwo");
}

void TestMessageCenterPage::textIsKeptAsTheBoxHoldsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    typeMessage(text);
    QCOMPARE(m_client->settings->currentUser()->message, stored);
    // Outside ASCII the limits are 70 and 67; "alice" costs 7 of them.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
    // The length counted is that of the stored form. The no-break space row gives 4/63, as 70 - 7
    // = 63; the plain line break gives 8/153, its CR LF counted as two.
    QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("lSymbols"))->text(),
             QStringLiteral("%1/%2").arg(stored.size()).arg(ascii ? 153 : 63));
}

void TestMessageCenterPage::savedMessageComesBackOnlyWhenKept_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept") << true;
    QTest::newRow("not kept") << false;
}

void TestMessageCenterPage::savedMessageComesBackOnlyWhenKept()
{
    QFETCH(bool, keep);
    UserSettings *user = m_client->settings->currentUser();
    // Both settings are in place before makePage(), because the new page takes its text from them
    // as it is set up.
    user->autoSaveMessage = keep;
    user->message = QStringLiteral("Dinner at\r\neight");
    makePage();
    // The stored CR LF becomes one line break in the box, while the counter still reads 16: 9 for
    // "Dinner at", 2 for the break, 5 for "eight".
    QCOMPARE(m_memo->toPlainText(), keep ? QStringLiteral("Dinner at\neight") : QString());
    QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("lSymbols"))->text(),
             keep ? QStringLiteral("16/153") : QStringLiteral("0"));
}

// --- selection and menu -----------------------------------------------------------

void TestMessageCenterPage::rightClickSelectsTheNodeAndOpensTheMenu()
{
    clickLabel(QStringLiteral("Root/Anna"));
    auto *menu = m_page->findChild<QMenu *>(QStringLiteral("PopupMenu4"));
    QVERIFY(menu && OwnerDrawnMenu::hasLook(menu));

    const QPoint at = m_tree->labelRect(node(QStringLiteral("Root/Bob"))).center();
    // QTest's press does not bring a context menu event with it, so the event is sent by hand
    // between press and release.
    QTest::mousePress(m_tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, m_tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_tree->viewport(), &context);
    QTest::mouseRelease(m_tree->viewport(), Qt::RightButton, {}, at);

    QCOMPARE(selectedLabels(), QStringList({QStringLiteral("Bob")}));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
    // Editing acts on Bob and the presets are there; import and export wait for a
    // Plus account.
    for (const char *name :
         {"Addnewcontact2", "Addnewgroup2", "Edit2", "Delete2", "MoveToGroup", "Load2", "Save2"}) {
        const auto *item = menu->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(item && item->isEnabled(), name);
    }
    for (const char *name : {"Appendtocontactlist1", "Exportcontactlist1", "ImportContactListCSV2",
                             "ExportContactListCSV2"}) {
        const auto *item = menu->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(item && !item->isEnabled(), name);
    }
    QVERIFY(m_page->findChild<QAction *>(QStringLiteral("SelectAll2"))->isEnabled());
    QVERIFY(OwnerDrawnMenu::isPlusOnly(
        m_page->findChild<QAction *>(QStringLiteral("ImportContactListCSV2"))));
    // An open popup would take the mouse events meant for the tree.
    menu->hide();

    m_page->SetPlusAccount(true);
    QVERIFY(!OwnerDrawnMenu::isPlusOnly(
        m_page->findChild<QAction *>(QStringLiteral("ExportContactListCSV1"))));

    // A right click beside every node leaves the selection alone.
    const QRect label = m_tree->labelRect(node(QStringLiteral("Root/Anna")));
    QTest::mousePress(m_tree->viewport(), Qt::RightButton, {},
                      QPoint(label.right() + 40, label.center().y()));
    QCOMPARE(selectedLabels(), QStringList({QStringLiteral("Bob")}));
}

void TestMessageCenterPage::csvItemsArePlusOnlyUntilAPlusAccount()
{
    // Collects the marked actions of the whole page, sorted, since findChildren() returns them in
    // the order of the object tree rather than by name.
    const auto marked = [this] {
        QStringList names;
        const auto items = m_page->findChildren<QAction *>();
        for (const QAction *item : items) {
            if (OwnerDrawnMenu::isPlusOnly(item))
                names << item->objectName();
        }
        names.sort();
        return names;
    };
    const QStringList csvItems{
        QStringLiteral("ExportContactListCSV1"),   QStringLiteral("ExportContactListCSV2"),
        QStringLiteral("ExportContactListVCard1"), QStringLiteral("ExportContactListVCard2"),
        QStringLiteral("ImportContactListCSV1"),   QStringLiteral("ImportContactListCSV2"),
        QStringLiteral("ImportContactListVCard1"), QStringLiteral("ImportContactListVCard2")};
    // The vCard items are marked as well as the CSV ones, each existing twice, under names ending
    // in 1 and 2.
    QCOMPARE(marked(), csvItems);
    m_page->SetPlusAccount(true);
    QCOMPARE(marked(), QStringList());
    m_page->SetPlusAccount(false);
    QCOMPARE(marked(), csvItems);
}

void TestMessageCenterPage::selectionStaysAmongSiblings()
{
    // Opens Family so that Eve and Max lie on screen between Bob and Friends and could wrongly
    // fall into the range.
    m_tree->expand(node(QStringLiteral("Root/Family")));
    clickLabel(QStringLiteral("Root/Anna"));
    clickLabel(QStringLiteral("Root/Bob"), Qt::ControlModifier);
    QCOMPARE(selectedLabels(), QStringList({QStringLiteral("Anna"), QStringLiteral("Bob")}));

    // A range over an open group takes its siblings only, not what lies inside it.
    clickLabel(QStringLiteral("Root/Friends"), Qt::ShiftModifier);
    QCOMPARE(selectedLabels(), QStringList({QStringLiteral("Anna"), QStringLiteral("Bob"),
                                            QStringLiteral("Family"), QStringLiteral("Friends")}));

    // Ctrl on a node of another group starts anew.
    clickLabel(QStringLiteral("Root/Family/Eve"), Qt::ControlModifier);
    QCOMPARE(selectedLabels(), QStringList({QStringLiteral("Eve")}));
    clickLabel(QStringLiteral("Root/Family/Max"), Qt::ControlModifier);
    QCOMPARE(selectedLabels(), QStringList({QStringLiteral("Eve"), QStringLiteral("Max")}));
    // Shift towards another group makes no range either; Bob alone is selected.
    clickLabel(QStringLiteral("Root/Bob"), Qt::ShiftModifier);
    QCOMPARE(selectedLabels(), QStringList({QStringLiteral("Bob")}));
}

// --- hints ------------------------------------------------------------------------

void TestMessageCenterPage::contactHint()
{
    m_hints->setHintPause(10);
    const QModelIndex anna = node(QStringLiteral("Root/Anna"));
    moveOver(m_tree->labelRect(anna).center());
    QCOMPARE(m_tree->toolTip(), QStringLiteral("Anna\n47 4712345\n\nCountry: Norway\nGroup: Root"));

    // Asks the page directly, as the hint manager's signal does, so position, window class and
    // contents can be checked without waiting for a window.
    HintInfo info;
    info.control = m_tree;
    info.hintText = m_tree->toolTip();
    QVERIFY(m_page->adjustHint(&info));
    QVERIFY(info.canShow);
    QCOMPARE(info.hintWindowClass, &ContactsHintWindow::staticMetaObject);
    const QRect label = m_tree->labelRect(anna);
    // Nineteen pixels left of the label, which is towards the image, and one below it, in screen
    // coordinates.
    QCOMPARE(info.hintPos, m_tree->viewport()->mapToGlobal(
                               QPoint(label.left() - 19, label.top() + label.height() + 1)));
    const auto subject = info.hintData.value<ContactsHintWindow::Subject>();
    QCOMPARE(subject.contact, contact(1));
    QCOMPARE(subject.groupName, QStringLiteral("Root"));

    // The hint really shows, in the contact's window, after the pause.
    moveOver(m_tree->imageRect(anna).center());
    QTRY_VERIFY_WITH_TIMEOUT(m_hints->isHintShown(), 5000);
    QVERIFY(qobject_cast<ContactsHintWindow *>(m_hints->hintWindow()));

    // A group, or nothing, has no hint.
    moveOver(m_tree->labelRect(node(QStringLiteral("Root/Family"))).center());
    QVERIFY(m_tree->toolTip().isEmpty());
    QVERIFY(!m_hints->isHintShown());
    HintInfo none;
    none.control = m_tree;
    // The answer has two parts: true means the page is responsible for this control, and canShow
    // false means that there is nothing to show on it here. A control the page does not answer
    // for, such as the message box in informationHint(), gets false.
    QVERIFY(m_page->adjustHint(&none));
    QVERIFY(!none.canShow);

    // Another contact takes the hint over.
    moveOver(m_tree->labelRect(node(QStringLiteral("Root/Bob"))).center());
    QVERIFY(m_tree->toolTip().startsWith(QStringLiteral("Bob\n1 5550100")));
}

void TestMessageCenterPage::informationHint()
{
    auto *info = m_page->findChild<QLabel *>(QStringLiteral("ImageInfo"));
    QVERIFY(info);
    QCOMPARE(info->size(), QSize(20, 18));
    QCOMPARE(info->toolTip(), QStringLiteral("Use SHIFT or CTRL keys to select\nmultiple contacts "
                                             "to delete or\nmove to group."));
    HintInfo hint;
    hint.control = info;
    QVERIFY(m_page->adjustHint(&hint));
    QCOMPARE(hint.hintWindowClass, &InfoHintWindow::staticMetaObject);
    // One pixel under the image, which is 18 high.
    QCOMPARE(hint.hintPos, info->mapToGlobal(QPoint(0, 19)));
    QCOMPARE(hint.hintData.value<QWidget *>(), info);

    HintInfo other;
    other.control = m_memo;
    QVERIFY(!m_page->adjustHint(&other));
}

// --- expansion --------------------------------------------------------------------

void TestMessageCenterPage::expandedGroupsAreRemembered()
{
    const QStringList &expanded = m_client->settings->currentUser()->expanded;
    m_tree->expand(node(QStringLiteral("Root/Family")));
    m_tree->expand(node(QStringLiteral("Root/Family/Cousins")));
    // Ids of the groups, here 20 for Family and 21 for Cousins inside it.
    QCOMPARE(expanded, QStringList({QStringLiteral("20"), QStringLiteral("21")}));
    m_tree->collapse(node(QStringLiteral("Root/Family/Cousins")));
    QCOMPARE(expanded, QStringList({QStringLiteral("20")}));

    // Clearing takes the nodes away, so a group found open after the rebuild was opened from the
    // remembered list. Root is the exception: it is open although the list does not name it.
    m_client->contactTree->ClearTree();
    m_client->contactTree->RebuildTree();
    QVERIFY(m_tree->isExpanded(node(QStringLiteral("Root"))));
    QVERIFY(m_tree->isExpanded(node(QStringLiteral("Root/Family"))));
    QVERIFY(!m_tree->isExpanded(node(QStringLiteral("Root/Family/Cousins"))));
    QVERIFY(!m_tree->isExpanded(node(QStringLiteral("Root/Friends"))));
    // Opening them again is no change of the list.
    QCOMPARE(expanded, QStringList({QStringLiteral("20")}));
}

// --- conversation -----------------------------------------------------------------

void TestMessageCenterPage::conversationIsEscapedAndOnlyWebLinksOpen()
{
    ContactData &bob = *contact(2);
    const quint32 morning = QDateTime(QDate(2026, 12, 15), QTime(9, 30)).toSecsSinceEpoch();
    // Sender 0 is the user and is shown as Me, while another id, 31 below, marks a message from
    // Bob. The text holds ready-made entities and tags, which must appear letter by letter and not
    // take effect.
    m_client->history->AppendMessage(
        bob, QStringLiteral("<b>bold</b> &amp; <a href=\"file:///etc/passwd\">x</a>"), 0, morning);
    m_client->history->AppendMessage(
        bob,
        QStringLiteral("javascript:alert(1) file:///etc/passwd see https://example.com/a?b=1&c=2"),
        31, morning + 60);
    m_page->ShowConversation(bob);

    const QString shown = m_view->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral(
                 "Me (09:30:00): <b>bold</b> &amp; <a href=\"file:///etc/passwd\">x</a>")),
             qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("Bob (09:31:00): javascript:alert(1)")));
    // Only the web address became a link.
    QStringList anchors;
    // Reads the character formats of the finished document, fragment by fragment, because plain
    // text would not tell whether an address is a link.
    for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                anchors << it.fragment().charFormat().anchorHref();
        }
    }
    QCOMPARE(anchors, QStringList({QStringLiteral("https://example.com/a?b=1&c=2")}));

    // A click on the link opens it through the feedback port.
    const int at = int(shown.indexOf(QStringLiteral("https://example.com"))) + 4;
    QTextCursor cursor(m_view->document());
    cursor.setPosition(at);
    const QPoint point = m_view->cursorRect(cursor).center();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(opened(), QStringList({QStringLiteral("open:https://example.com/a?b=1&c=2")}));

    // Whatever else reaches the view as a link is never opened.
    for (const char *address :
         {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.example", "/relative/page.html"})
        emit m_view->anchorClicked(QUrl(QString::fromLatin1(address)));
    // The signal was emitted by hand because the conversation made no links of such addresses to
    // click on. The count stays at the one web address opened before, and the text is unchanged,
    // as the browser must not load a target in place of the conversation.
    QCOMPARE(opened().size(), 1);
    QCOMPARE(m_view->toPlainText(), shown);
}

void TestMessageCenterPage::conversationScrolledToNewest()
{
    ContactData &anna = *contact(1);
    const quint32 base = QDateTime(QDate(2026, 12, 14), QTime(8, 0)).toSecsSinceEpoch();
    for (int i = 0; i < 80; ++i)
        m_client->history->AppendMessage(anna, QStringLiteral("Message number %1").arg(i), 0,
                                         base + quint32(i));
    m_page->ShowConversation(anna);
    QScrollBar *bar = m_view->verticalScrollBar();
    // Waited for first, because with no range yet the comparison below would hold as 0 against 0.
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 5000);
}

// --- replies ----------------------------------------------------------------------

void TestMessageCenterPage::replyMarksSortsAndRefreshes()
{
    // The sound option must be on before the reply arrives, or replySoundPlayed is not emitted.
    m_client->settings->generalSettings.sound = true;
    QSignalSpy unread(m_page.get(), &TFrameMessageCenter::unreadRepliesChanged);
    QSignalSpy rang(m_page.get(), &TFrameMessageCenter::replySoundPlayed);
    m_tree->expand(node(QStringLiteral("Root/Friends")));
    clickLabel(QStringLiteral("Root/Friends/Dora"));
    QVERIFY(!m_view->toPlainText().contains(QStringLiteral("Back soon")));

    // As the reply synchronisation files it.
    ReplyData reply;
    reply.id = 55;
    reply.time = QString::number(QDateTime(QDate(2026, 12, 15), QTime(11, 0)).toSecsSinceEpoch());
    reply.contactId = QStringLiteral("5");
    reply.text = QStringLiteral("Back soon");
    // Filing the reply runs through the page in the same call: mark, order, open conversation and
    // both signals are checked without any wait.
    QVERIFY(m_client->history->AttachReply(reply));
    // The mark is set although Dora's conversation is the one on show; it goes when she is clicked
    // again.
    QCOMPARE(image(QStringLiteral("Root/Friends/Dora")), int(ContactTreeModel::UnreadUnticked));
    // An unread contact moves ahead of its siblings, so Dora stands before Carl until she is read.
    QCOMPARE(
        childLabels(QStringLiteral("Root/Friends")),
        QStringList({QStringLiteral("Dora"), QStringLiteral("Carl"), QStringLiteral("Empty")}));
    QVERIFY(m_view->toPlainText().contains(QStringLiteral("Dora (11:00:00): Back soon")));
    QCOMPARE(unread.size(), 1);
    QCOMPARE(unread.last().at(0).toBool(), true);
    QCOMPARE(rang.size(), 1);
    QVERIFY(m_page->unreadRepliesPending());

    // Reading it takes the mark away and puts the contact back in name order.
    clickLabel(QStringLiteral("Root/Friends/Dora"));
    QCOMPARE(image(QStringLiteral("Root/Friends/Dora")), int(ContactTreeModel::ContactUnticked));
    QCOMPARE(
        childLabels(QStringLiteral("Root/Friends")),
        QStringList({QStringLiteral("Carl"), QStringLiteral("Dora"), QStringLiteral("Empty")}));
    QCOMPARE(unread.last().at(0).toBool(), false);
    QVERIFY(!m_page->unreadRepliesPending());
}

void TestMessageCenterPage::waitingReplyRingsOnRebuildNotOnSearch()
{
    m_client->settings->generalSettings.sound = true;
    QSignalSpy rang(m_page.get(), &TFrameMessageCenter::replySoundPlayed);
    m_client->contactTree->FlagNewReplyById(2);
    QCOMPARE(rang.size(), 1);

    // Reading the contacts again reminds of the waiting reply.
    m_client->contactTree->ClearTree();
    m_client->contactTree->RebuildTree();
    QCOMPARE(rang.size(), 2);

    // Typing a search does not ring on every key.
    QTest::keyClicks(m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter")),
                     QStringLiteral("bo"));
    // Two letters mean two rebuilds with Bob's reply still unread, and the count must stay at 2.
    QCOMPARE(contactLabels(), QStringList({QStringLiteral("Bob")}));
    QCOMPARE(rang.size(), 2);

    // Without the sound option nothing rings.
    m_client->settings->generalSettings.sound = false;
    m_client->contactTree->RebuildTree();
    QCOMPARE(rang.size(), 2);
}

void TestMessageCenterPage::replyForAContactTheSearchHidesRingsAtOnce()
{
    m_client->settings->generalSettings.sound = true;
    QSignalSpy unread(m_page.get(), &TFrameMessageCenter::unreadRepliesChanged);
    QSignalSpy rang(m_page.get(), &TFrameMessageCenter::replySoundPlayed);
    auto *filter = m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter"));
    QTest::keyClicks(filter, QStringLiteral("bo"));
    QCOMPARE(contactLabels(), QStringList({QStringLiteral("Bob")}));

    // Contact 5 is Dora, who has no row in the tree while the search is "bo", so the signals
    // cannot depend on finding her node.
    ReplyData reply;
    reply.id = 56;
    reply.time = QString::number(QDateTime(QDate(2026, 12, 15), QTime(11, 0)).toSecsSinceEpoch());
    reply.contactId = QStringLiteral("5");
    reply.text = QStringLiteral("Back soon");
    QVERIFY(m_client->history->AttachReply(reply));

    // Heard and blinking now, not at the next rebuild.
    QCOMPARE(rang.size(), 1);
    QCOMPARE(unread.size(), 1);
    QCOMPARE(unread.last().at(0).toBool(), true);
    QVERIFY(m_page->unreadRepliesPending());

    // Once the search is cleared, Dora shows the mark.
    filter->clear();
    // The unread mark outlasts the search that hid the contact; the rebuild shows it but does not
    // ring a second time.
    QCOMPARE(image(QStringLiteral("Root/Friends/Dora")), int(ContactTreeModel::UnreadUnticked));
    QCOMPARE(rang.size(), 1);
}

// --- message files ----------------------------------------------------------------

void TestMessageCenterPage::messageFileLoadSaveClear()
{
    const QString loaded = m_client->data.filePath(QStringLiteral("in.txt"));
    const QString saved = m_client->data.filePath(QStringLiteral("out.txt"));
    // Puts the byte order mark FF FE in front by hand, as QStringEncoder leaves it out by default.
    const auto utf16le = [](const QString &text) {
        return QByteArray("\xFF\xFE", 2) +
               QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
    };
    const QByteArray utf16 = utf16le(QStringLiteral("H\u00e4llo\r\nWorld"));
    {
        // The end of the block closes the file, and so flushes it, before the page reads it.
        QFile file(loaded);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(utf16);
    }
    // The button itself loads, as its menu's first item does.
    m_client->fileDialogs.chosenFile = loaded;
    QTest::mouseClick(m_page->findChild<JDropDownButton *>(QStringLiteral("ButtonSend")),
                      Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("H\u00e4llo\nWorld"));
    // The 12 is 5 for the first word, 2 for the line break and 5 for World; the limit is 63
    // because the umlaut lies outside ASCII.
    QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("lSymbols"))->text(),
             QStringLiteral("12/63"));

    // Saved in the encoding of the file loaded, each line ended by CR LF.
    m_client->fileDialogs.chosenFile = saved;
    m_page->findChild<QAction *>(QStringLiteral("Savetofile1"))->trigger();
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The last line gets its CR LF too, though neither the box nor the loaded file had one there.
    QCOMPARE(file.readAll(), utf16le(QStringLiteral("H\u00e4llo\r\nWorld\r\n")));

    // Focus is taken away first, so finding it in the box afterwards is the work of the clear
    // action.
    m_memo->clearFocus();
    m_page->findChild<QAction *>(QStringLiteral("ClearMessageForm1"))->trigger();
    QVERIFY(m_memo->toPlainText().isEmpty());
    QVERIFY(m_memo->hasFocus());
    QCOMPARE(m_client->settings->currentUser()->message, QString());
}

void TestMessageCenterPage::failedLoadKeepsTheText()
{
    typeMessage(QStringLiteral("Keep me"));
    // This test writes no such file, so loading it fails: one notice, and the text stays.
    m_client->fileDialogs.chosenFile = m_client->data.filePath(QStringLiteral("missing.txt"));
    m_page->findChild<QAction *>(QStringLiteral("Loadfromfile1"))->trigger();
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("Keep me"));
    QCOMPARE(m_client->feedback.notices.size(), 1);

    // A cancelled dialog does nothing at all.
    m_client->feedback.calls.clear();
    m_client->fileDialogs.chosenFile.clear();
    m_page->findChild<QAction *>(QStringLiteral("Savetofile1"))->trigger();
    QVERIFY(m_client->feedback.calls.isEmpty());
}

// --- account page -----------------------------------------------------------------

void TestMessageCenterPage::accountPageUrl_data()
{
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("https://web.example") << QStringLiteral("7")
                           << QStringLiteral("ABCDEFabcdef")
                           << QStringLiteral("https://web.example/login.html?action=login_"
                                             "confirm&id=7&seq=ABCDEFabcdef");
    // The slash at the end of the base must not be doubled before login.html.
    QTest::newRow("trailing slash and port")
        << QStringLiteral("https://127.0.0.1:8443/") << QStringLiteral("12")
        << QStringLiteral("abc")
        << QStringLiteral("https://127.0.0.1:8443/login.html?action=login_confirm&id=12&seq=abc");
    // An ampersand left as it is would start a second seq parameter, a number sign would cut the
    // query short, and a plus is commonly read as a blank. Each is percent-encoded: & as %26, # as
    // %23, + as %2B, and the percent sign itself as %25.
    QTest::newRow("values that would break the query")
        << QStringLiteral("https://web.example") << QStringLiteral("7&seq=evil")
        << QStringLiteral("a b+c#d/%")
        << QStringLiteral("https://web.example/login.html?action=login_confirm&id=7%26seq%3Devil"
                          "&seq=a%20b%2Bc%23d%2F%25");
}

void TestMessageCenterPage::accountPageUrl()
{
    QFETCH(QString, web);
    QFETCH(QString, userId);
    QFETCH(QString, sequence);
    QFETCH(QString, expected);
    const QUrl url = ComposerPanel::accountPageUrl(QUrl(web), userId, sequence);
    // Compared in encoded form, since QUrl::toString() decodes some of the escapes and would hide
    // a difference.
    QCOMPARE(QString::fromLatin1(url.toEncoded()), expected);
}

void TestMessageCenterPage::accountFeaturesOpensTheAccountPage()
{
    auto *link = m_page->findChild<QLabel *>(QStringLiteral("Label2"));
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(70, 108, 169));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(opened(), QStringList({QStringLiteral("open:https://web.example:8443/login.html?"
                                                   "action=login_confirm&id=7&seq=ABCDEFabcdef")}));
}

void TestMessageCenterPage::refreshGoesThroughTheMainWindow()
{
    auto *refresh = m_page->findChild<JButton *>(QStringLiteral("JButtonRefresh"));
    // Without the main window the page synchronises by itself: with replies switched
    // off for the account that only asks to stop the timer.
    QSignalSpy stop(m_page.get(), &TFrameMessageCenter::replyTimerStopRequested);
    // Makes the page the host of the synchronisation, so that its request to stop the timer comes
    // out as the page's own signal.
    m_client->replySync->setHost(m_page.get());
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(stop.size(), 1);

    int refreshes = 0;
    // With a callback set, the button calls it instead of synchronising by itself: the counter
    // goes to 1 and the stop signal is not emitted again.
    m_page->setRefreshReplies([&refreshes] { ++refreshes; });
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(refreshes, 1);
    QCOMPARE(stop.size(), 1);
    // The synchronisation belongs to the client, which outlives the page; the host is taken back
    // before cleanup() destroys the page.
    m_client->replySync->setHost(nullptr);
}

// Runs init() and cleanup() around every test function and every data row, in one QApplication.
// The moc file is included because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestMessageCenterPage)
#include "tst_messagecenterpage.moc"
