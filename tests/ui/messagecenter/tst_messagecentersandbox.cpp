// The message center page against a real ovik-sandbox, signed in as the demo user:
// a ticked group sends to its contacts in tree order, a successful send files the
// message in every recipient's history and leaves text and ticks, a reply fetched
// by Refresh marks its contact and reaches the conversation on screen, and texts
// from the service are shown as text.

#include "addressbook/contacttreemodel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "settings/oviksettings.h"
#include "support/messagecenterclient.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/messagememo.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/messagecenter/trichediturl.h"
#include "ui/widgets/jbutton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Both are converted once, since the fixture holds them as Latin-1 text while the calls below take
// QString.
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);
} // namespace

// Drives the real widgets with mouse and key events, then checks the outcome in three places: the
// sandbox's request log, the client's data in memory and on disk, and what the page shows. Qt Test
// runs init() before and cleanup() after each test slot, so no test depends on what another one
// left.
class TestMessageCenterSandbox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tickedGroupSendsItsContactsInTreeOrder();
    void refusedSendKeepsHistories();
    void replyArrivesThroughRefresh();
    void serviceTextsAreShownAsText();
    void noBreakSpaceIsSentAndKeptAsTyped();
    void flowsOutliveThePage();

private:
    // The helpers down to send() go through m_tree, m_memo or m_send, so they may be called only
    // while m_page exists.
    QModelIndex node(const QString &path) const;
    QStringList childLabels(const QString &path) const;
    void clickImage(const QString &path);
    void clickLabel(const QString &path);
    void send(const QString &text);
    QMap<QString, QString> valuesOf(const QByteArray &body) const;

    // Declaration order matters: members are destroyed in reverse, so the page goes before the
    // client whose context it refers to, and the client before the sandbox it was given a pointer
    // to.
    SandboxFixture m_sandbox;
    std::unique_ptr<MessageCenterClient> m_client;
    std::unique_ptr<TFrameMessageCenter> m_page;
    // These four point at children of m_page and are found again by every init(). They dangle once
    // the page is reset.
    ContactTreeView *m_tree = nullptr;
    MessageMemo *m_memo = nullptr;
    JButton *m_send = nullptr;
    TRichEditURL *m_view = nullptr;
};

void TestMessageCenterSandbox::init()
{
    // A fresh account state for every test: the demo data of a new folder.
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    // The client can be built only once the sandbox has started, and the page only after sign-in,
    // because it is constructed from the client's context and flows.
    m_client = std::make_unique<MessageCenterClient>(&m_sandbox);
    QCOMPARE(m_client->signIn->SignIn(nullptr, demo, demoPassword, false), QString(ResultCode::OK));
    m_page =
        std::make_unique<TFrameMessageCenter>(*m_client->context, m_client->flows->messageCenter);
    m_client->replySync->setHost(m_page.get());
    m_page->resize(760, 520);
    m_page->SetUpPage();
    m_page->show();
    // The clicks are aimed at widget coordinates, so the window has to be on screen and laid out
    // before a test starts.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // The lookup goes by object name and yields null if a name or type no longer matches. The
    // check below then stops the test before a null pointer is used.
    m_tree = m_page->findChild<ContactTreeView *>(QStringLiteral("Tree"));
    m_memo = m_page->findChild<MessageMemo *>(QStringLiteral("MemoMessage"));
    m_send = m_page->findChild<JButton *>(QStringLiteral("JButton2"));
    m_view = m_page->findChild<TRichEditURL *>(QStringLiteral("RichEditURL"));
    QVERIFY(m_tree && m_memo && m_send && m_view);
    // Sign-in and page set-up leave their own traces. Clearing both logs lets a test count exactly
    // one send_sms, or expect get_replies as the very first request.
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.calls.clear();
}

void TestMessageCenterSandbox::cleanup()
{
    // The page goes first because it was built on the client's context. Resetting is harmless if
    // init() failed early or the test has already dropped the page.
    m_page.reset();
    m_client.reset();
}

void TestMessageCenterSandbox::flowsOutliveThePage()
{
    // The flows are the wiring's: once the page has gone they still run, and reach
    // nothing of it (not its labels, not its conversation view).
    clickImage(QStringLiteral("Root/Family"));
    // Stores the ticks just set, 1001, 1002 and 1003, while the tree still has them. The end of
    // the test restores them from here.
    m_client->presets.SaveLastPreset();
    // The host has to be detached before the page is destroyed, or the reply sync would keep a
    // pointer to a deleted widget.
    m_client->replySync->setHost(nullptr);
    m_page.reset();

    // The recipients are passed by id and the parent is null, so nothing here needs a widget. Two
    // recipients count as two sent messages in the sandbox.
    const SendFlow::Outcome outcome =
        m_client->send.Send(nullptr, {1001, 1002}, QStringLiteral("No page"));
    QVERIFY(outcome.sent);
    QCOMPARE(outcome.result, QString(ResultCode::OK));
    QCOMPARE(m_sandbox.sentMessages(demo).size(), 2);

    m_client->settings->currentUser()->autoSavePresets = true;
    ContactTreeModel &tree = *m_client->contactTree;
    // Unticking the root clears every contact below it. The empty list checked next proves that
    // the three ids seen afterwards come from the preset and not from ticks left over.
    tree.SetCheckState(tree.rootIndex(), false);
    QVERIFY(tree.recipientIds().isEmpty());
    m_client->presets.ApplyLastPreset();
    QCOMPARE(tree.recipientIds(), QList<qint32>({1001, 1002, 1003}));
}

QModelIndex TestMessageCenterSandbox::node(const QString &path) const
{
    return NodeAt(m_tree->model(), path);
}

QStringList TestMessageCenterSandbox::childLabels(const QString &path) const
{
    return ChildLabelsAt(m_tree->model(), path);
}

// Clicks the image of a node, which changes its tick; on a group this covers the contacts beneath
// it. The rectangle is read after scrollTo(), because scrolling moves it within the viewport. A
// failed check here returns only from this helper: the test is marked as failed but its next line
// still runs.
void TestMessageCenterSandbox::clickImage(const QString &path)
{
    const QModelIndex index = node(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tree->scrollTo(index);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->imageRect(index).center());
}

// Clicks the text of a node, which selects it and brings its conversation into the view without
// changing the tick.
void TestMessageCenterSandbox::clickLabel(const QString &path)
{
    const QModelIndex index = node(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    m_tree->scrollTo(index);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->labelRect(index).center());
}

// Types into the memo and presses the send button. The text is added to whatever the memo already
// holds, and a recipient must have been ticked first. Callers check the outcome right after this
// returns, so the send has to be complete by the time the click is.
void TestMessageCenterSandbox::send(const QString &text)
{
    m_memo->setFocus();
    QTest::keyClicks(m_memo, text);
    QVERIFY(m_send->isEnabled());
    QTest::mouseClick(m_send, Qt::LeftButton);
}

// Splits a request body into its fields and decodes each value from Base64 through the session's
// code page. Only the first equals sign separates name from value, since Base64 may end in more of
// them: "text=QUI=" splits at position 4 into "text" and "QUI=", which is the bytes "AB". A pair
// without an equals sign is skipped, and a repeated name keeps its last value.
QMap<QString, QString> TestMessageCenterSandbox::valuesOf(const QByteArray &body) const
{
    QMap<QString, QString> values;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0)
            values.insert(QString::fromLatin1(pair.first(equals)),
                          m_client->session.codePage.decodeBase64(pair.sliced(equals + 1)));
    }
    return values;
}

void TestMessageCenterSandbox::tickedGroupSendsItsContactsInTreeOrder()
{
    // Family holds Mom (an unread reply, so first), Dad and, in Cousins, Léa.
    m_tree->expand(node(QStringLiteral("Root/Family")));
    QCOMPARE(
        childLabels(QStringLiteral("Root/Family")),
        QStringList({QStringLiteral("Mom"), QStringLiteral("Dad"), QStringLiteral("Cousins")}));
    clickImage(QStringLiteral("Root/Family"));
    send(QStringLiteral("Dinner at eight"));

    const QList<SandboxFixture::LoggedRequest> sends =
        m_sandbox.requests(QStringLiteral("send_sms"));
    // One request carries all three recipients, yet the sandbox records three messages, one for
    // each.
    QCOMPARE(sends.size(), 1);
    const QMap<QString, QString> values = valuesOf(sends.first().body);
    QCOMPARE(values.value(QStringLiteral("recipients")), QStringLiteral("1001,1002,1003"));
    QCOMPARE(values.value(QStringLiteral("text")), QStringLiteral("Dinner at eight"));
    QCOMPARE(m_sandbox.sentMessages(demo).size(), 3);
    QVERIFY(m_client->feedback.notices.isEmpty());

    // Every recipient's history holds it, on disk too.
    for (const qint32 id : {1001, 1002, 1003}) {
        ContactData *contact = m_client->session.findContactById(id);
        QVERIFY(contact);
        // New records are appended, so the last index is the message just sent.
        const MessageData &last = *contact->messages.recordAt(contact->messages.size() - 1);
        QCOMPARE(last.text, QStringLiteral("Dinner at eight"));
        QCOMPARE(last.id, 0);
        QVERIFY(QFile::exists(QDir(m_client->session.DataFolder)
                                  .filePath(QStringLiteral("Messages/%1.xml").arg(id))));
        // An empty contact with just the id filled in is loaded from disk, so the text found
        // cannot come from the session's copy in memory.
        ContactData reread;
        reread.id = id;
        reread.isGroup = false;
        m_client->history->LoadHistory(reread);
        QVERIFY(reread.messages.size() > 0);
        QCOMPARE(reread.messages.recordAt(reread.messages.size() - 1)->text,
                 QStringLiteral("Dinner at eight"));
    }

    // Text and ticks stay; the view shows the last recipient; the balance follows.
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("Dinner at eight"));
    QCOMPARE(m_client->contactTree->recipientIds(), QList<qint32>({1001, 1002, 1003}));
    QVERIFY(m_send->isEnabled());
    QVERIFY(m_view->toPlainText().contains(QStringLiteral("Me (")));
    QVERIFY(m_view->toPlainText().trimmed().endsWith(QStringLiteral("Dinner at eight")));
    QVERIFY(!m_view->toPlainText().contains(QStringLiteral("Call me when you land")));
    // One message to three recipients costs three, and the label must already show the reduced
    // balance.
    QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("lSend"))->text(),
             QString::number(SandboxFixture::demoSmsBalance - 3));
}

void TestMessageCenterSandbox::refusedSendKeepsHistories()
{
    // The refusal has to be set up before the click, and the history size taken before it too, so
    // that any record added by the failed send would show as a difference.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("send_sms"), QStringLiteral("E_SMS_LIMIT_OUT")));
    const qsizetype before = m_client->session.findContactById(1004)->messages.size();
    m_tree->expand(node(QStringLiteral("Root/Work")));
    clickImage(QStringLiteral("Root/Work/Bob Smith"));
    send(QStringLiteral("Not today"));
    // The whole list is compared, so a second notice would fail the test as well as a missing one.
    QCOMPARE(m_client->feedback.notices, QStringList({QString(MessageText::SmsLimitOut)}));
    QCOMPARE(m_client->session.findContactById(1004)->messages.size(), before);
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("Not today"));
}

void TestMessageCenterSandbox::replyArrivesThroughRefresh()
{
    // The spy has to exist before Refresh is pressed, since it records only signals emitted after
    // its creation.
    QSignalSpy unread(m_page.get(), &TFrameMessageCenter::unreadRepliesChanged);
    m_tree->expand(node(QStringLiteral("Root/Friends")));
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")),
             QStringList({QStringLiteral("Carlos Garc\u00eda"), QStringLiteral("Yuki Tanaka")}));
    // Selecting by the label leaves the tick off, which is why the image expected further down is
    // the unread and unticked one.
    clickLabel(QStringLiteral("Root/Friends/Yuki Tanaka"));
    QVERIFY(!m_view->toPlainText().contains(QStringLiteral("On my way")));

    // A positive result means the sandbox accepted the reply; it stays there until Refresh fetches
    // it.
    QVERIFY(m_sandbox.queueReply(demo, 1009, QStringLiteral("On my way")) > 0);
    QTest::mouseClick(m_page->findChild<JButton *>(QStringLiteral("JButtonRefresh")),
                      Qt::LeftButton);

    // Checked first because first() must not be called on an empty list.
    QVERIFY(!m_sandbox.requests().isEmpty());
    QCOMPARE(m_sandbox.requests().first().command, QStringLiteral("get_replies"));
    QVERIFY(m_client->feedback.busyTexts.contains(QString(MessageText::BusyReplies)));
    // Marked, sorted before its siblings, and shown at once since it is selected.
    QCOMPARE(
        m_tree->model()
            ->data(node(QStringLiteral("Root/Friends/Yuki Tanaka")), ContactTreeModel::ImageRole)
            .toInt(),
        int(ContactTreeModel::UnreadUnticked));
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")),
             QStringList({QStringLiteral("Yuki Tanaka"), QStringLiteral("Carlos Garc\u00eda")}));
    // A tree rebuilt while the command waited has no selection, so nothing is shown.
    if (!m_client->worldMover) {
        QVERIFY(m_view->toPlainText().contains(QStringLiteral("Yuki Tanaka (")));
        QVERIFY(m_view->toPlainText().trimmed().endsWith(QStringLiteral("On my way")));
    }
    QVERIFY(!unread.isEmpty());
    QCOMPARE(unread.last().at(0).toBool(), true);
}

void TestMessageCenterSandbox::serviceTextsAreShownAsText()
{
    m_tree->expand(node(QStringLiteral("Root/Work")));
    clickImage(QStringLiteral("Root/Work/Priya Patel"));
    // If the view took this as markup, the tags would vanish and the entity would shrink to a bare
    // ampersand, so the plain text would no longer match.
    send(QStringLiteral("<b>not bold</b> &amp; <i>"));
    // The sent text and this reply end up in the same conversation, so both directions are checked
    // in one view.
    QVERIFY(m_sandbox.queueReply(demo, 1005,
                                 QStringLiteral("<script>x()</script> javascript:alert(1) "
                                                "file:///etc/passwd")) > 0);
    QTest::mouseClick(m_page->findChild<JButton *>(QStringLiteral("JButtonRefresh")),
                      Qt::LeftButton);
    clickLabel(QStringLiteral("Root/Work/Priya Patel"));

    const QString shown = m_view->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("<b>not bold</b> &amp; <i>")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("<script>x()</script> javascript:alert(1)")));
    // The words themselves may appear in the HTML as escaped text; only a link made out of them
    // would put them in an href.
    QVERIFY(!m_view->toHtml().contains(QStringLiteral("href=\"javascript")));
    QVERIFY(!m_view->toHtml().contains(QStringLiteral("href=\"file")));
    // No such link exists to be clicked, so the signal is emitted by hand to reach the page's own
    // handling of addresses. Neither address may lead to an "open:" call.
    for (const char *address : {"javascript:alert(1)", "file:///etc/passwd"})
        emit m_view->anchorClicked(QUrl(QString::fromLatin1(address)));
    QVERIFY(m_client->feedback.calls.filter(QStringLiteral("open:")).isEmpty());
}

void TestMessageCenterSandbox::noBreakSpaceIsSentAndKeptAsTyped()
{
    // A no-break space, as people type one between a number and its unit.
    const QString text = QStringLiteral("At 8\u00a0pm");
    m_tree->expand(node(QStringLiteral("Root/Family")));
    clickImage(QStringLiteral("Root/Family/Dad"));
    m_memo->setFocus();
    QTest::keyClicks(m_memo, text);

    // Counted with the limits of text outside ASCII: 70 less the demo user's 4 + 2.
    QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("lSymbols"))->text(),
             QStringLiteral("7/64"));
    // The typed text is in the user's settings before anything is sent.
    QCOMPARE(m_client->settings->currentUser()->message, text);

    QVERIFY(m_send->isEnabled());
    QTest::mouseClick(m_send, Qt::LeftButton);
    const QList<SandboxFixture::LoggedRequest> sends =
        m_sandbox.requests(QStringLiteral("send_sms"));
    QCOMPARE(sends.size(), 1);
    QCOMPARE(valuesOf(sends.first().body).value(QStringLiteral("text")), text);

    ContactData reread;
    // 1002 is Dad, the contact ticked above; the history is read back from disk.
    reread.id = 1002;
    reread.isGroup = false;
    m_client->history->LoadHistory(reread);
    QVERIFY(reread.messages.size() > 0);
    QCOMPARE(reread.messages.recordAt(reread.messages.size() - 1)->text, text);

    // And the unsent text comes back from the settings file as it was.
    QVERIFY(m_client->settings->Save());
    // A second settings object on the same folder, created after Save(), has to get the text from
    // the file and not from the client's live settings.
    OvikSettings written(m_client->session.DataFolder, m_client->session.codePage,
                         &m_client->passwords, false);
    QVERIFY(written.FindUser(demo));
    QCOMPARE(written.FindUser(demo)->message, text);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestMessageCenterSandbox)
#include "tst_messagecentersandbox.moc"
