// The control panel page offscreen, on the settings, a recording feedback and a real
// ovik-sandbox: each box writes its field, the reply options follow the reply
// service and drive the reply timer, the account options go to the service only
// when they changed, and the buttons reach the desktop, the dialogs and the update
// check.

#include "core/buildconfig.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "signin/accountoptions.h"
#include "support/controlpanelclient.h"
#include "ui/controlpanel/tframecontrolpanel.h"
#include "ui/controlpanel/updown.h"
#include "ui/widgets/jbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
// The desktop entry that the autorun and shortcut tests look for in the autostart, Desktop and
// applications folders.
const QString entryName = QString::fromLatin1(BuildConfig::desktopFileName);

// Looks up a settings field by name, so that the rows of checkBoxWritesField can be plain text.
// The pointer aims into the live settings object: read again after a click, it shows what the page
// wrote. It must not be kept longer than m_client. An unknown name gives null, which the caller
// checks before use.
bool *fieldOf(OvikSettings &settings, const QString &field)
{
    GeneralSettings &g = settings.generalSettings;
    // Some fields belong to the current user, the others to the program as a whole. currentUser()
    // is dereferenced without a check, so a user must be signed in first, which init() sees to.
    UserSettings &u = *settings.currentUser();
    const std::pair<const char *, bool *> fields[] = {
        {"autoSavePresets", &u.autoSavePresets},
        {"autoSaveMessage", &u.autoSaveMessage},
        {"windowOnTop", &u.windowOnTop},
        {"savePassword", &u.savePassword},
        {"minimizeToTray", &g.minimizeToTray},
        {"sound", &g.sound},
        {"checkUpdates", &g.checkUpdates},
        {"showWelcome", &g.showWelcome},
        {"popupLostConnection", &g.popupLostConnection},
        {"popupMessageSent", &g.popupMessageSent},
        {"popupMessageNotSent", &g.popupMessageNotSent}};
    for (const auto &[name, value] : fields) {
        if (field == QLatin1String(name))
            return value;
    }
    return nullptr;
}

// The value of one key of a request body.
QString valueOf(const QByteArray &body, const QByteArray &key, const CodePage &codePage)
{
    // The body is cut at '&' before anything is decoded. Matching the key together with its '='
    // keeps a longer key with the same beginning from being taken for it, and cutting by length
    // leaves any '=' inside the value alone. For replies_number, 14 characters long, the value
    // starts at index 15.
    for (const QByteArray &pair : body.split('&')) {
        if (pair.startsWith(key + '='))
            return codePage.decodeBase64(pair.sliced(key.size() + 1));
    }
    // A missing key gives a null string, which compares equal to an empty one, so compare with a
    // non-empty value to prove that the key was sent.
    return QString();
}

// Clicks near the left edge, on the box itself. The default target of mouseClick is the middle of
// the widget, which can lie beyond the end of a short caption, where a QCheckBox does not react.
void click(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}
} // namespace

// The sandbox runs for the whole class, while init() gives each test the same account values, a
// new client and empty records. The page is not made there: a test first puts the session,
// settings or files in the state it needs and then calls makePage(), because the page reads them
// as it is filled. Tests of the account options also call FillAccountOptions() and
// SendAccountOptions(), which stand for entering and leaving the page.
class TestControlPanelPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void checkBoxWritesField_data();
    void checkBoxWritesField();
    void replyServiceOff();
    void checkingAfterOffStartsThreeMinutes();
    void upDownStopsAt999();
    void unchangedPageSendsNothing();
    void numberComparedAsTyped();
    void uncheckedForwardingStillSendsNumber();
    void refusedSaveShowsNoticeAndServiceValuesReturn();
    void autorunOnThenOff();
    void autorunFailureKeepsCaptionToggled();
    void allShortcutsTwiceLeaveOneEach();
    void singleShortcutItems();
    void dialogButtons();
    void updateCheckIsNotSilent();

private:
    // Finds a control by its object name and never returns null. QVERIFY cannot be used here, as
    // it expands to a plain return and this function has a result, so a missing control ends the
    // whole run through qFatal.
    template <typename T> T *child(const char *name)
    {
        T *found = m_page->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void makePage();
    void leaveAndEnter();

    // Outlives the single tests, so account values, forced answers and the request log carry over
    // until init() resets them.
    SandboxFixture m_sandbox;
    std::unique_ptr<ControlPanelClient> m_client;
    std::unique_ptr<TFrameControlPanel> m_page;
    // The minutes the page handed to its reply timer callback, in order of the calls. 0 is what it
    // passes when replies are not to be checked. No real timer runs in these tests.
    QList<int> m_timer;
};

void TestControlPanelPage::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

// Sets the account before signing in, so that the session starts from these values, and clears the
// records last, so that a test sees nothing but its own calls and requests. Tests rely on the
// number 123, on forwarding being on and on the other two options being off.
void TestControlPanelPage::init()
{
    // An answer forced by an earlier test, such as E_SEQUENCE for exdata_save, must be gone before
    // this client talks to the service.
    QVERIFY(m_sandbox.clearForced());
    SandboxFixture::AccountFields fields;
    fields.replyService = true;
    fields.forwardReplies = true;
    fields.repliesNumber = QStringLiteral("123");
    fields.incomingAll = false;
    fields.emailOnResponse = false;
    QVERIFY(m_sandbox.setAccount(demo, fields));
    m_client = std::make_unique<ControlPanelClient>(&m_sandbox);
    QCOMPARE(m_client->signInAsDemo(nullptr), QString(ResultCode::OK));
    // What the main window asks for once it is made.
    AccountOptions(m_client->session, *m_client->channel, m_client->feedback)
        .ReloadAccountExtData();
    // Signing in and reloading the account data leave their own traces. Without these three
    // clears, checks such as requests().isEmpty() would fail before the page did anything.
    m_timer.clear();
    m_client->feedback.calls.clear();
    QVERIFY(m_sandbox.clearRequests());
}

// The page goes first, because it was built on references to the client's context and flows.
void TestControlPanelPage::cleanup()
{
    m_page.reset();
    m_client.reset();
}

// Builds, fills and shows the page. Filling already reports the interval once, so m_timer holds
// one entry afterwards, for example 998 for a user with syncReplies 998. The account options are
// not filled here. A failing QVERIFY leaves this helper but not the test that called it.
void TestControlPanelPage::makePage()
{
    // The callback takes the place of the reply timer and just notes the minutes, so the tests can
    // compare exact lists without waiting.
    m_page = std::make_unique<TFrameControlPanel>(*m_client->context, m_client->flows->controlPanel,
                                                  [this](int minutes) { m_timer << minutes; });
    m_page->resize(460, 310);
    m_page->FillFromSettings();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// Leaves the page and comes back, in the order the main window would cause. The page is filled
// again from the values known after the save, so the next leave is compared with those and not
// with the ones from init().
void TestControlPanelPage::leaveAndEnter()
{
    m_page->SendAccountOptions();
    m_page->FillAccountOptions();
}

// Positions are in page coordinates. The check boxes have no size here, only a place such as
// QRect(9, 29, 0, 0), and layout() then skips the size check for them.
void TestControlPanelPage::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // an empty size: only the position is given
    QTest::addColumn<QString>("caption");
    QTest::newRow("autoSavePresets")
        << "autoSavePresets" << QRect(9, 29, 0, 0) << "Autosave last &Presets";
    QTest::newRow("CheckBoxCheckReply")
        << "CheckBoxCheckReply" << QRect(9, 105, 0, 0) << "Synchronize replies every";
    QTest::newRow("editReplyMinute") << "editReplyMinute" << QRect(151, 103, 27, 21) << "";
    QTest::newRow("UpDown") << "UpDown" << QRect(178, 103, 16, 21) << "";
    QTest::newRow("savepsw") << "savepsw" << QRect(9, 204, 0, 0) << "&Save password";
    QTest::newRow("JButton1") << "JButton1" << QRect(109, 201, 115, 22) << "&Change password...";
    QTest::newRow("EditRepliesNumber") << "EditRepliesNumber" << QRect(32, 253, 162, 21) << "";
    QTest::newRow("CheckBoxIncomingAll") << "CheckBoxIncomingAll" << QRect(9, 280, 0, 0)
                                         << "Allow numbers not in my contact list to message me";
    QTest::newRow("ButtonSend") << "ButtonSend" << QRect(242, 30, 176, 22) << "Add &Shortcuts";
    QTest::newRow("JButton4") << "JButton4" << QRect(241, 57, 176, 22) << "Run at system startup";
    QTest::newRow("JButton3") << "JButton3" << QRect(241, 84, 177, 22)
                              << "&Connection properties...";
    QTest::newRow("CheckBoxWelcome")
        << "CheckBoxWelcome" << QRect(242, 111, 0, 0) << "Show &Welcome dialog";
    QTest::newRow("JButtonUpdates")
        << "JButtonUpdates" << QRect(259, 132, 158, 22) << "Check for Updates";
    QTest::newRow("CheckBoxPopupMessageNotSent")
        << "CheckBoxPopupMessageNotSent" << QRect(241, 250, 0, 0)
        << "Show 'Message not sent' window popup";
}

void TestControlPanelPage::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    makePage();
    // Searched as a plain QWidget, because the rows mix edits, buttons, check boxes and the
    // up-down control.
    QWidget *control = m_page->findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    // pos() is relative to the parent widget, so putting a control into a nested container would
    // change this value even if it stayed in place on the screen.
    QCOMPARE(control->pos(), geometry.topLeft());
    if (!geometry.size().isEmpty())
        QCOMPARE(control->size(), geometry.size());
    // Captions are compared for buttons, which include check boxes. For the edits the empty
    // caption in the row is just a filler.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), caption);
}

// Pairs the object name of a box with the settings field it must write. The two differ for most
// rows, as with savepsw, which writes savePassword, so neither can be derived from the other.
void TestControlPanelPage::checkBoxWritesField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    const std::pair<const char *, const char *> rows[] = {
        {"autoSavePresets", "autoSavePresets"},
        {"autoSaveMessage", "autoSaveMessage"},
        {"windowOnTop", "windowOnTop"},
        {"savepsw", "savePassword"},
        {"CheckBoxMinimizeToTray", "minimizeToTray"},
        {"CheckBoxSound", "sound"},
        {"CheckBoxUpdates", "checkUpdates"},
        {"CheckBoxWelcome", "showWelcome"},
        {"CheckBoxPopupLostConnection", "popupLostConnection"},
        {"CheckBoxPopupMessageSent", "popupMessageSent"},
        {"CheckBoxPopupMessageNotSent", "popupMessageNotSent"}};
    for (const auto &[name, field] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(field);
}

void TestControlPanelPage::checkBoxWritesField()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    makePage();
    bool *value = fieldOf(*m_client->settings, field);
    QVERIFY(value);
    auto *box = m_page->findChild<QCheckBox *>(name);
    QVERIFY(box);
    // Starting from whatever value the field has keeps the test independent of the defaults. Two
    // clicks then prove both directions: false goes to true and back to false, or the reverse.
    const bool before = *value;
    QCOMPARE(box->isChecked(), before);
    click(box);
    QCOMPARE(*value, !before);
    QCOMPARE(box->isChecked(), !before);
    click(box);
    QCOMPARE(*value, before);
    // Local options never reach the service.
    QVERIFY(m_sandbox.requests().isEmpty());
}

// With the reply service off the page shows 3 minutes, disables the controls and passes 0 to the
// timer, whatever the user's own interval is. That interval must survive in the settings.
void TestControlPanelPage::replyServiceOff()
{
    // The account from init() has the service, so the flag is turned off in the session after
    // signing in and before the page is made.
    m_client->session.ReplySyncEnabled = false;
    m_client->settings->currentUser()->syncReplies = 7;
    makePage();
    auto *box = child<QCheckBox>("CheckBoxCheckReply");
    QVERIFY(!box->isChecked());
    QVERIFY(!box->isEnabled());
    QCOMPARE(child<QLineEdit>("editReplyMinute")->text(), QStringLiteral("3"));
    QVERIFY(!child<QLineEdit>("editReplyMinute")->isEnabled());
    QVERIFY(!child<UpDown>("UpDown")->isEnabled());
    QCOMPARE(m_timer, QList<int>{0});
    // The user's interval waits for a session with the reply service.
    QCOMPARE(m_client->settings->currentUser()->syncReplies, 7);
}

// An interval of 0 means that checking is off. Checking the box then has to pick a usable
// interval, which is 3, and must store it, show it and start the timer with it.
void TestControlPanelPage::checkingAfterOffStartsThreeMinutes()
{
    m_client->settings->currentUser()->syncReplies = 0;
    makePage();
    auto *box = child<QCheckBox>("CheckBoxCheckReply");
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());
    QVERIFY(!child<UpDown>("UpDown")->isEnabled());
    // Drops the entry made while the page was filled, so that the lists below hold the two clicks
    // alone.
    m_timer.clear();

    click(box);
    QCOMPARE(m_client->settings->currentUser()->syncReplies, 3);
    QCOMPARE(m_timer, QList<int>{3});
    QCOMPARE(child<QLineEdit>("editReplyMinute")->text(), QStringLiteral("3"));
    QVERIFY(child<UpDown>("UpDown")->isEnabled());

    click(box);
    // Unchecking stores 0 in the same field that held the interval, so syncReplies no longer tells
    // what it was before.
    QCOMPARE(m_client->settings->currentUser()->syncReplies, 0);
    QCOMPARE(m_timer, (QList<int>{3, 0}));
    QVERIFY(!child<QLineEdit>("editReplyMinute")->isEnabled());
}

// Starts one step below the top: the first click goes from 998 to 999, and a second click and the
// Up key must then change neither the setting nor the timer list.
void TestControlPanelPage::upDownStopsAt999()
{
    m_client->settings->currentUser()->syncReplies = 998;
    makePage();
    QCOMPARE(m_timer, QList<int>{998});
    auto *upDown = child<UpDown>("UpDown");
    QCOMPARE(upDown->minimum(), 1);
    QCOMPARE(upDown->maximum(), 999);
    // The control is 16 by 21 pixels, so a click at height 4 falls on the upper arrow.
    QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(8, 4));
    QCOMPARE(m_client->settings->currentUser()->syncReplies, 999);
    QCOMPARE(child<QLineEdit>("editReplyMinute")->text(), QStringLiteral("999"));
    QCOMPARE(m_timer, (QList<int>{998, 999}));
    // At the top nothing moves and the timer is left alone.
    QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(8, 4));
    // The key is sent to the edit and not to the arrows, so the edit has to pass its steps on to
    // the same limited range.
    QTest::keyClick(child<QLineEdit>("editReplyMinute"), Qt::Key_Up);
    QCOMPARE(m_client->settings->currentUser()->syncReplies, 999);
    QCOMPARE(m_timer, (QList<int>{998, 999}));
    // The Down key of the edit steps as the lower arrow does.
    QTest::keyClick(child<QLineEdit>("editReplyMinute"), Qt::Key_Down);
    QCOMPARE(m_client->settings->currentUser()->syncReplies, 998);
    QCOMPARE(m_timer.last(), 998);
}

// What counts is the value on leaving, not whether a box was touched: two clicks bring
// CheckBoxIncomingAll back to where it was. The request log must be empty for the whole test, so
// filling the page may not ask the service either.
void TestControlPanelPage::unchangedPageSendsNothing()
{
    makePage();
    m_page->FillAccountOptions();
    QCOMPARE(child<QLineEdit>("EditRepliesNumber")->text(), QStringLiteral("123"));
    QVERIFY(child<QCheckBox>("CheckBoxForwardReplies")->isChecked());
    click(child<QCheckBox>("CheckBoxIncomingAll"));
    click(child<QCheckBox>("CheckBoxIncomingAll"));
    m_page->SendAccountOptions();
    QVERIFY(m_sandbox.requests().isEmpty());
}

// The number is compared as text. 123 and 0123 are equal as integers, so a numeric comparison
// would miss the added zero and send nothing.
void TestControlPanelPage::numberComparedAsTyped()
{
    makePage();
    m_page->FillAccountOptions();
    auto *number = child<QLineEdit>("EditRepliesNumber");
    number->setFocus();
    // Moves the cursor to the front, so that typing 0 gives 0123 and not 1230.
    QTest::keyClick(number, Qt::Key_Home);
    QTest::keyClicks(number, QStringLiteral("0"));
    QCOMPARE(number->text(), QStringLiteral("0123"));
    leaveAndEnter();
    QCOMPARE(m_sandbox.requests(QStringLiteral("exdata_save")).size(), 1);
    QCOMPARE(m_sandbox.account(demo).value(QStringLiteral("replies_number")).toString(),
             QStringLiteral("0123"));

    // Changed and changed back before leaving: nothing goes.
    QVERIFY(m_sandbox.clearRequests());
    // Delete at the front turns 0123 into 123, and typing 0 there restores 0123. The text did
    // change on the way, but on leaving it equals the value saved above.
    QTest::keyClick(number, Qt::Key_Home);
    QTest::keyClick(number, Qt::Key_Delete);
    QTest::keyClicks(number, QStringLiteral("0"));
    QCOMPARE(number->text(), QStringLiteral("0123"));
    leaveAndEnter();
    QVERIFY(m_sandbox.requests().isEmpty());
}

// Switching forwarding off disables the number but does not clear it, and the save carries both
// fields. Leaving the number out, or sending it empty, would fail the last check.
void TestControlPanelPage::uncheckedForwardingStillSendsNumber()
{
    makePage();
    m_page->FillAccountOptions();
    auto *number = child<QLineEdit>("EditRepliesNumber");
    QVERIFY(number->isEnabled());
    click(child<QCheckBox>("CheckBoxForwardReplies"));
    QVERIFY(!number->isEnabled());
    QCOMPARE(number->text(), QStringLiteral("123"));
    m_page->SendAccountOptions();
    const QList<SandboxFixture::LoggedRequest> sent =
        m_sandbox.requests(QStringLiteral("exdata_save"));
    // Also guards the calls of first() below, which need a list that is not empty.
    QCOMPARE(sent.size(), 1);
    const CodePage &codePage = m_client->session.codePage;
    // The values travel as base64 of text in the session's code page, so they must be decoded with
    // that same code page. An unchecked box is sent as 0.
    QCOMPARE(valueOf(sent.first().body, "forward_replies", codePage), QStringLiteral("0"));
    QCOMPARE(valueOf(sent.first().body, "replies_number", codePage), QStringLiteral("123"));
}

void TestControlPanelPage::refusedSaveShowsNoticeAndServiceValuesReturn()
{
    makePage();
    m_page->FillAccountOptions();
    // Forced after the sign-in in init(), so that the save made on leaving the page is the request
    // that meets it.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("exdata_save"), QStringLiteral("E_SEQUENCE")));
    auto *email = child<QCheckBox>("CheckBoxEmailOnResponse");
    click(email);
    m_page->SendAccountOptions();
    QCOMPARE(m_client->feedback.notices, QStringList{QString(MessageText::LostSession)});
    // The box keeps the user's choice until the page is entered again.
    QVERIFY(email->isChecked());
    // The account has this option off since init(), so a filled page shows the box unchecked. The
    // refused choice must not have found its way into the values the page is filled from.
    m_page->FillAccountOptions();
    QVERIFY(!email->isChecked());
}

// The caption names what the next click will do, so it is the opposite of the current state. Each
// click has to change the caption, the setting and the desktop entry together.
void TestControlPanelPage::autorunOnThenOff()
{
    makePage();
    auto *button = child<JButton>("JButton4");
    const QString entry = m_client->home.path() + QStringLiteral("/autostart/") + entryName;
    QCOMPARE(button->text(), QStringLiteral("Run at system startup"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Do not run at system startup"));
    QVERIFY(m_client->settings->generalSettings.autorun);
    QVERIFY(QFile::exists(entry));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Run at system startup"));
    QVERIFY(!m_client->settings->generalSettings.autorun);
    QVERIFY(!QFile::exists(entry));
    QVERIFY(m_client->feedback.notices.isEmpty());
}

void TestControlPanelPage::autorunFailureKeepsCaptionToggled()
{
    // A plain file where the autostart folder belongs.
    QFile blocker(m_client->home.path() + QStringLiteral("/autostart"));
    // Opening for writing creates the empty file. With a file of that name in place the folder
    // cannot be made, so writing the entry fails.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    makePage();
    auto *button = child<JButton>("JButton4");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_client->feedback.notices.size(), 1);
    QVERIFY(m_client->feedback.notices.first().startsWith(
        QStringLiteral("OvikClient could not be set to run at startup.\n")));
    QVERIFY(m_client->feedback.notices.first().contains(QStringLiteral("autostart")));
    // The failure is told by the notice alone. Caption and setting switch just as they do after a
    // success and are not rolled back.
    QCOMPARE(button->text(), QStringLiteral("Do not run at system startup"));
    QVERIFY(m_client->settings->generalSettings.autorun);
}

// Checks the order of the menu, then adds all shortcuts twice, once through the menu and once
// through the button. The second run has to replace the files of the first.
void TestControlPanelPage::allShortcutsTwiceLeaveOneEach()
{
    makePage();
    auto *menu = child<QMenu>("PopupMenu1");
    QStringList items;
    // A separator has no useful text, so it is written as a dash to make its place part of the
    // comparison.
    for (const QAction *action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    const QStringList expected{QStringLiteral("Add &all shortcuts"), QStringLiteral("-"),
                               QStringLiteral("Add shortcut on &desktop"),
                               QStringLiteral("Add shortcut to &Start Menu"),
                               QStringLiteral("Add shortcut to &Programs Menu")};
    QCOMPARE(items, expected);
    QCOMPARE(menu->defaultAction(), menu->actions().first());

    menu->defaultAction()->trigger();
    // The button's own face does the same as the menu's first item.
    QTest::mouseClick(child<QWidget>("ButtonSend"), Qt::LeftButton, {}, QPoint(20, 11));
    const QString home = m_client->home.path();
    // One name in the list shows both that the shortcut was made and that the second run added no
    // numbered or renamed copy.
    QCOMPARE(QDir(home + QStringLiteral("/Desktop")).entryList(QDir::Files),
             QStringList{entryName});
    QCOMPARE(QDir(home + QStringLiteral("/applications")).entryList(QDir::Files),
             QStringList{entryName});
    QVERIFY(m_client->feedback.notices.isEmpty());
}

void TestControlPanelPage::singleShortcutItems()
{
    makePage();
    // The separator counts as an action too, so the desktop item is at index 2 and the Start Menu
    // item at index 3. A new menu item would shift these numbers.
    const QList<QAction *> actions = child<QMenu>("PopupMenu1")->actions();
    const QString home = m_client->home.path();
    actions.at(3)->trigger(); // Start Menu
    // The Start Menu item comes first, so that an empty Desktop folder can still be checked. A
    // folder that does not exist gives an empty list as well.
    QVERIFY(QDir(home + QStringLiteral("/Desktop")).entryList(QDir::Files).isEmpty());
    QCOMPARE(QDir(home + QStringLiteral("/applications")).entryList(QDir::Files),
             QStringList{entryName});
    actions.at(2)->trigger(); // desktop
    QCOMPARE(QDir(home + QStringLiteral("/Desktop")).entryList(QDir::Files),
             QStringList{entryName});
}

// The client counts password changes and records the owner passed with each request for the
// connection dialog. The owner must be the page itself.
void TestControlPanelPage::dialogButtons()
{
    makePage();
    QTest::mouseClick(child<JButton>("JButton1"), Qt::LeftButton);
    QCOMPARE(m_client->passwordChanges, 1);
    QTest::mouseClick(child<JButton>("JButton3"), Qt::LeftButton);
    QCOMPARE(m_client->connectionOwners, QList<QWidget *>{m_page.get()});
}

// A check started by the button reports its result even when there is nothing new. The two clicks
// cover both outcomes, and the recorded calls fix the order: busy, then the message or question,
// then hide.
void TestControlPanelPage::updateCheckIsNotSilent()
{
    makePage();
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("check_updates"), QStringLiteral("E_NO")));
    QTest::mouseClick(child<JButton>("JButtonUpdates"), Qt::LeftButton);
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("check_updates"), QStringLiteral("E_OK"),
                                  {QStringLiteral("  2.0.0.0")}));
    // Answers the question with no, so the second check ends at hide and no update is begun.
    m_client->feedback.yesNoAnswers = {false};
    QTest::mouseClick(child<JButton>("JButtonUpdates"), Qt::LeftButton);
    const QStringList expected{
        QStringLiteral("busy:Checking for Updates..."),
        QStringLiteral("info:No updates|You have the newest version of OvikClient"),
        QStringLiteral("hide"),
        QStringLiteral("busy:Checking for Updates..."),
        QStringLiteral("ask:Update found|New version 2.0.0.0 of OvikClient is available.\r\n"
                       "Do you want to update now?"),
        QStringLiteral("hide")};
    QCOMPARE(m_client->feedback.calls, expected);
}

// Makes a main() with a QApplication, which widgets need. The include after it brings in the moc
// output, required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestControlPanelPage)
#include "tst_controlpanelpage.moc"
