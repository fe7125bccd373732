// Importing and exporting contact lists through the message center page against a
// real ovik-sandbox, each test on a fresh account: XML and CSV round trips through
// the menu items (names with &, <, >, quotes and commas, phones, countries, block
// flags, read back by a new session), the search limiting the export, an export that
// cannot be written, a header-less CSV, the countries of unknown and empty codes,
// files refused before any command, the progress in the busy text, and a failure in
// the middle that keeps what was added and says how many.
//
// Contact lists as other programs write them: the files of Google Contacts, Outlook,
// Apple Numbers and Contacts, Android phones, LibreOffice and Excel (Windows and Mac,
// comma and semicolon) send exactly the names, national numbers, countries and block
// flags the service should get; the preview comes before any command and may cancel;
// duplicates are skipped; the flow holds the flow gate while the tree is read anew;
// the busy window's Cancel stops after the contact in flight; the target group opens
// with the new contacts selected and one notice says what happened.

#include "addressbook/contacttreemodel.h"
#include "addressbook/vcardfile.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "support/messagecenterclient.h"
#include "support/scriptedaddressbookdialogs.h"
#include "support/scriptedcontactfiledialogs.h"
#include "ui/messagecenter/contactlistactions.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/tframemessagecenter.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Entries = QList<ContactListEntry>;

// One add_contact request in plain values, so that a table row of expected contacts and the
// requests logged by the sandbox can be compared directly. The country is the numeric id that goes
// over the wire, not the two-letter code used in ContactListEntry.
struct Sent {
    Sent() = default;
    Sent(QString name, QString tel, int country, bool block)
        : name(std::move(name)), tel(std::move(tel)), country(country), block(block)
    {
    }
    // Lets the tables write names as plain literals in braces. They are taken as UTF-8, so Zoë
    // survives whatever the local 8-bit encoding is.
    Sent(const char *name, const char *tel, int country, bool block)
        : Sent(QString::fromUtf8(name), QString::fromUtf8(tel), country, block)
    {
    }

    QString name;
    QString tel;
    int country = 0;
    bool block = false;
    // QCOMPARE on two SentLists goes element by element through this, so the order of the requests
    // counts as well as their contents.
    bool operator==(const Sent &) const = default;
};
using SentList = QList<Sent>;

namespace QTest {
// QtTest calls this for the first pair that differs in a failed QCOMPARE, and releases the text
// with delete[], which is why it has to come from qstrdup.
template <> inline char *toString(const Sent &sent)
{
    return qstrdup(qPrintable(QStringLiteral("{%1, %2, %3, %4}")
                                  .arg(sent.name, sent.tel)
                                  .arg(sent.country)
                                  .arg(sent.block)));
}
} // namespace QTest

// Each test drives the real page and its menu actions while scripted dialogs answer in place of
// the user. It then checks four places: the dialogs' recorded errors and results, the busy
// feedback, the session's contact list or tree, and the requests the sandbox logged. The sandbox
// and the temporary folder last for the whole run; account, client, dialogs and page are made anew
// by init().
class TestContactListsSandbox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest runs the slot ending in _data first, then the test once per row, with init() and
    // cleanup() around each row. So each row works on its own account too.
    void roundTrip_data();
    void roundTrip();
    void exportFollowsTheSearch();
    void exportThatCannotBeWrittenSaysSo();
    void headerlessCsvImportsItsFirstLine();
    void countriesOfImportedCodes();
    void refusedFilesSendNothing_data();
    void refusedFilesSendNothing();
    void failureInTheMiddle_data();
    void failureInTheMiddle();

    void fixtures_data();
    void fixtures();
    void previewComesFirstAndMayCancel();
    void secondImportSkipsDuplicates();
    void treeReadAnewDuringThePreview();
    void cancelStopsAfterTheContactInFlight();
    void collapsedGroupOpensWithTheNewContactsSelected();
    void vcardExportReadsBack();

private:
    // Must be called before trigger(), since the preview is answered while the action runs. init()
    // resets the dialogs and with them this setting, so each test that needs it calls it again.
    void previewAsShown();
    // The add_contact requests logged since the last clearRequests(), decoded, in the order they
    // arrived.
    SentList sent();
    void signInFreshAccount(std::unique_ptr<MessageCenterClient> &client);
    void makePage();
    void trigger(const QString &menu, const QString &item);
    void selectNode(const QModelIndex &node);
    QString writeFile(const QString &name, const QByteArray &bytes);
    // The direct children of one group, in the order of the session's list and not in display
    // order. Group 0 is Root. The session is a parameter so that a second sign-in can be read the
    // same way.
    Entries entriesUnder(const Session &session, qint32 groupId) const;
    QStringList commands();

    SandboxFixture m_sandbox;
    // File names in here begin with the login, which differs for each test and row, so one test
    // does not read what another wrote.
    QTemporaryDir m_files;
    // Not reset between tests: the counter is what makes each login new to the one sandbox they
    // share.
    int m_accounts = 0;
    QString m_login;
    std::unique_ptr<MessageCenterClient> m_client;
    std::unique_ptr<ScriptedAddressBookDialogs> m_dialogs;
    // Held by value because clients keep a pointer to it. init() assigns a fresh value to the same
    // object, so the address stays good for the second client in roundTrip() as well.
    ScriptedContactFileDialogs m_fileDialogs;
    std::unique_ptr<TFrameMessageCenter> m_page;
    // Belongs to m_page and dangles once cleanup() has destroyed the page, until makePage() looks
    // it up again.
    ContactTreeView *m_tree = nullptr;
};

namespace {
const QString password = QStringLiteral("secret1");

// The order matters. Appending keeps it, while the tree shows and exports the entries as 2, 1, 0,
// 3, and the failure test expects exactly the first two to survive. The nameless entry is there
// because the tree has to label it by its number, and Zoë because the letter is outside ASCII.
const Entries tricky{
    {QStringLiteral("Tom & <Jerry> \"T\""), QStringLiteral("NO"), QStringLiteral("4712345"), true},
    {QStringLiteral("Smith, \"Jr\", John"), QStringLiteral("US"), QStringLiteral("5550100"), false},
    {QString(), QStringLiteral("US"), QStringLiteral("5550111"), true},
    {QStringLiteral("Zoë"), QStringLiteral("NO"), QStringLiteral("4799"), false}};

// Country ids as they appear in the country field of add_contact. They have to agree with the
// sandbox's own country list, or the fixture rows fail with correct names and numbers.
constexpr int norway = 66;
constexpr int sweden = 88;
constexpr int germany = 34;
constexpr int france = 32;
constexpr int britain = 98;
constexpr int us = SandboxFixture::usCountryId;

QString fixture(const char *name)
{
    // The macro has to expand to a string literal, because it is joined to the folder name at
    // compile time.
    return QStringLiteral(OVIK_TEST_DATA_DIR "/contactfiles/") + QString::fromLatin1(name);
}
} // namespace

void TestContactListsSandbox::initTestCase()
{
    // When a check fails here QtTest runs none of the tests, so a sandbox that does not start
    // gives one message and not a failure per test.
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    QVERIFY(m_files.isValid());
}

// Signs in to the account named by m_login with a new client. init() uses it for the test's main
// client; roundTrip() calls it a second time for the same account, to see what the service has
// stored and not what the first session remembers.
void TestContactListsSandbox::signInFreshAccount(std::unique_ptr<MessageCenterClient> &client)
{
    client = std::make_unique<MessageCenterClient>(&m_sandbox);
    // The transfer gets its file paths and preview answers from these scripted dialogs, so it
    // needs them before any menu item is triggered.
    client->transfer.setDialogs(&m_fileDialogs);
    QCOMPARE(client->signIn->SignIn(nullptr, m_login, password, false), QString(ResultCode::OK));
}

// The order is fixed by what needs what: the account has to exist before the sign-in, the address
// book dialogs are built on the client's session, and the page is built on the client's context.
void TestContactListsSandbox::init()
{
    // Counts up before use, so the logins run lists1, lists2 and so on.
    m_login = QStringLiteral("lists%1").arg(++m_accounts);
    SandboxFixture::AccountFields plus;
    plus.plus = true;
    QVERIFY(m_sandbox.createAccount(m_login, password, plus) > 0);
    // Forced answers, drops and delays live in the sandbox, which outlasts the test. One left over
    // from failureInTheMiddle() would otherwise hit the next test that adds a contact.
    QVERIFY(m_sandbox.clearForced());
    // Drops the paths, preview callback, errors and results of the previous test. Some tests leave
    // a callback here that refers to their own local variables, so it must not live on.
    m_fileDialogs = ScriptedContactFileDialogs();
    signInFreshAccount(m_client);
    m_dialogs = std::make_unique<ScriptedAddressBookDialogs>(m_client->session);
    m_client->editor.setDialogs(m_dialogs.get());
    makePage();
}

// Builds and shows the page, then wipes the logs. The wiping comes last so that requests and
// feedback caused by signing in and setting up the page do not count in tests that expect an exact
// list or none at all.
void TestContactListsSandbox::makePage()
{
    m_page =
        std::make_unique<TFrameMessageCenter>(*m_client->context, m_client->flows->messageCenter);
    m_client->replySync->setHost(m_page.get());
    m_page->resize(760, 620);
    m_page->SetUpPage();
    m_page->SetPlusAccount(true);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Found by object name, like the menus and actions in the tests, so renaming a widget in the
    // page breaks the lookup at run time and not at compile time.
    m_tree = m_page->findChild<ContactTreeView *>(QStringLiteral("Tree"));
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.calls.clear();
    m_client->feedback.busyTexts.clear();
}

void TestContactListsSandbox::cleanup()
{
    // The page goes first because it was built on the client's context and flows, and the dialogs
    // go last because the client's editor holds a pointer to them.
    m_page.reset();
    m_client.reset();
    m_dialogs.reset();
}

// Takes object names, not visible labels. The tests look at the outcome on the next line, so they
// count on the import or export having finished, preview included, when this returns.
void TestContactListsSandbox::trigger(const QString &menu, const QString &item)
{
    auto *popup = m_page->findChild<QMenu *>(menu);
    QVERIFY(popup);
    QAction *action = popup->findChild<QAction *>(item, Qt::FindDirectChildrenOnly);
    // A disabled action ignores trigger(), so without this check the test would fail later on a
    // missing result and not here with the item's name.
    QVERIFY2(action && action->isEnabled(), qPrintable(item));
    action->trigger();
}

void TestContactListsSandbox::selectNode(const QModelIndex &node)
{
    // ClearAndSelect leaves the node as the sole selection. The current node decides where an
    // import goes; with nothing chosen on a fresh page, contacts land in Root.
    m_tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

QString TestContactListsSandbox::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(m_login + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

Entries TestContactListsSandbox::entriesUnder(const Session &session, qint32 groupId) const
{
    Entries entries;
    for (const auto &entry : session.ContactList) {
        const ContactData &c = *entry.record;
        // Compares the parent id alone, so contacts in deeper groups are left out. A contact
        // without a country gets an empty code.
        if (c.parentId == groupId)
            entries << ContactListEntry{c.name, c.country ? c.country->code : QString(), c.phone,
                                        c.blocked};
    }
    return entries;
}

QStringList TestContactListsSandbox::commands()
{
    QStringList names;
    for (const SandboxFixture::LoggedRequest &request : m_sandbox.requests())
        names << request.command;
    return names;
}

void TestContactListsSandbox::exportThatCannotBeWrittenSaysSo()
{
    ContactListTransfer &transfer = m_page->contactLists()->transfer();
    // Goes to the transfer directly, without a file, so that there is something to export.
    transfer.AppendContacts(m_page.get(), tricky, {});
    // A folder that cannot be made: its parent is a file.
    const QString blocker = writeFile(QStringLiteral(".blocker"), QByteArrayLiteral("x"));
    QVERIFY(!blocker.isEmpty());
    m_fileDialogs.exportPath = blocker + QStringLiteral("/list.xml");

    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("Export1"));

    QCOMPARE(m_fileDialogs.errors.size(), 1);
    // The dialogs record an error as title, bar, message. What follows the line break is left
    // open, since the test does not fix the rest of the text.
    QVERIFY2(m_fileDialogs.errors.first().startsWith(
                 QStringLiteral("Export Error|Can not open file for writing\n")),
             qPrintable(m_fileDialogs.errors.first()));
    QVERIFY(!QFile::exists(m_fileDialogs.exportPath));
    // The blocking file must still hold its single byte: the failed export may not replace it in
    // order to make the folder.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArrayLiteral("x"));
}

void TestContactListsSandbox::roundTrip_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("XML") << true;
    QTest::newRow("CSV") << false;
}

// Appends to Root, exports, imports the same file into a new group and compares that group three
// ways: in the session, as tree labels, and through a second sign-in.
void TestContactListsSandbox::roundTrip()
{
    QFETCH(bool, xml);
    ContactListTransfer &transfer = m_page->contactLists()->transfer();
    transfer.AppendContacts(m_page.get(), tricky, {});
    QCOMPARE(entriesUnder(m_client->session, 0), tricky);
    QVERIFY(m_sandbox.clearRequests());

    m_fileDialogs.exportPath =
        m_files.filePath(m_login + (xml ? QStringLiteral(".xml") : QStringLiteral(".csv")));
    trigger(QStringLiteral("PopupMenu2"),
            xml ? QStringLiteral("Export1") : QStringLiteral("ExportContactListCSV1"));
    QFile file(m_fileDialogs.exportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Shows that each format escapes in its own way. XML turns &, <, > and quotes into entities;
    // CSV wraps the field in quotes and doubles the inner ones, so Smith, "Jr", John stays one
    // field despite its commas.
    QVERIFY(bytes.contains(xml ? QByteArray("name=\"Tom &amp; &lt;Jerry&gt; &quot;T&quot;\"")
                               : QByteArray("\"Smith, \"\"Jr\"\", John\",US,5550100,0\r\n")));
    QVERIFY(m_sandbox.requests().isEmpty()); // an export asks the service nothing

    // Into a new group, from the tree's menu.
    m_dialogs->groupAnswers << QStringLiteral("Copy");
    // The name was queued just before because the action asks for it at once and takes it from
    // groupAnswers.
    m_page->findChild<QAction *>(QStringLiteral("AddGroup"))->trigger();
    const QModelIndex copy = NodeAt(m_tree->model(), QStringLiteral("Root/Copy"));
    QVERIFY(copy.isValid());
    // The id is what the second session can be asked for; a model index means something only in
    // this tree.
    const qint32 copyId = copy.data(ContactTreeModel::IdRole).toInt();
    selectNode(copy);
    // Adding the group was logged as well. It has to go, or the list of commands checked below
    // would not be four add_contact alone.
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.calls.clear();
    m_fileDialogs.importPath = m_fileDialogs.exportPath;
    trigger(QStringLiteral("PopupMenu4"),
            xml ? QStringLiteral("Appendtocontactlist1") : QStringLiteral("ImportContactListCSV2"));
    // One request per contact and no others, so the import neither reads the address book again
    // nor sends a batch.
    QCOMPARE(commands(), QStringList(tricky.size(), QStringLiteral("add_contact")));
    // The file holds them in display order, and so they come back.
    const Entries displayed{tricky.at(2), tricky.at(1), tricky.at(0), tricky.at(3)};
    QCOMPARE(entriesUnder(m_client->session, copyId), displayed);
    // The whole sequence is compared: the window opens, counts from 1 to 4 and is hidden, with no
    // notice or new sign-in in between.
    QCOMPARE(
        m_client->feedback.calls,
        (QStringList{QStringLiteral("busy:Appending contacts..."),
                     QStringLiteral("text:Appending contacts... 1 of 4"),
                     QStringLiteral("text:Appending contacts... 2 of 4"),
                     QStringLiteral("text:Appending contacts... 3 of 4"),
                     QStringLiteral("text:Appending contacts... 4 of 4"), QStringLiteral("hide")}));
    // The nameless contact is labelled with plus, calling code and number, here +1 5550111, and
    // that label sorts before the letters. This is why entry 2 comes first in the display order.
    QCOMPARE(ChildLabelsAt(m_tree->model(), QStringLiteral("Root/Copy")),
             (QStringList{QStringLiteral("+1 5550111"), QStringLiteral("Smith, \"Jr\", John"),
                          QStringLiteral("Tom & <Jerry> \"T\""), QStringLiteral("Zoë")}));

    // What the service keeps, as a new session reads it.
    std::unique_ptr<MessageCenterClient> again;
    signInFreshAccount(again);
    QCOMPARE(entriesUnder(again->session, copyId), displayed);
}

void TestContactListsSandbox::exportFollowsTheSearch()
{
    m_page->contactLists()->transfer().AppendContacts(m_page.get(), tricky, {});
    // The letter o occurs in John, Tom and Zoë. The zero in 5550111 is a digit and does not match.
    m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter"))->setText(QStringLiteral("o"));
    m_fileDialogs.exportPath = m_files.filePath(m_login + QStringLiteral(".xml"));
    trigger(QStringLiteral("PopupMenu4"), QStringLiteral("Exportcontactlist1"));
    QFile file(m_fileDialogs.exportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ContactListFile::ReadResult read = ContactListFile::ReadXml(file.readAll());
    // Display order: by name, the nameless one hidden ("o" is neither in "+" nor its phone).
    QCOMPARE(read.entries, (Entries{tricky.at(1), tricky.at(0), tricky.at(3)}));
}

// The first line has four fields but no column names, so it has to be taken as a contact. Anna
// must not be lost as a supposed header, and her last field 1 must come back as blocked.
void TestContactListsSandbox::headerlessCsvImportsItsFirstLine()
{
    m_fileDialogs.importPath =
        writeFile(QStringLiteral("first.csv"), "Anna,NO,4712,1\r\nBob,US,555,0\r\n");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(
        entriesUnder(m_client->session, 0),
        (Entries{{QStringLiteral("Anna"), QStringLiteral("NO"), QStringLiteral("4712"), true},
                 {QStringLiteral("Bob"), QStringLiteral("US"), QStringLiteral("555"), false}}));
    QVERIFY(m_client->feedback.notices.isEmpty());
}

// Two different fallbacks. XX is unknown and becomes US, and so does no, because codes are matched
// with their case; a missing code and 0 become the first country of the session's list.
void TestContactListsSandbox::countriesOfImportedCodes()
{
    m_fileDialogs.importPath = writeFile(
        QStringLiteral("codes.xml"),
        "<list><contact name=\"Unknown\" country=\"XX\" phone=\"1\"/>"
        "<contact name=\"Lower\" country=\"no\" phone=\"2\"/>"
        "<contact name=\"Empty\" phone=\"3\"/><contact name=\"Zero\" country=\"0\" phone=\"4\"/>"
        "</list>");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("Importcontactlist1"));
    const QString first = m_client->session.CountryList.recordAt(0)->code;
    const Entries added = entriesUnder(m_client->session, 0);
    QCOMPARE(added.size(), 4);
    QCOMPARE(added.at(0).country, QStringLiteral("US"));
    QCOMPARE(added.at(1).country, QStringLiteral("US"));
    QCOMPARE(added.at(2).country, first);
    QCOMPARE(added.at(3).country, first);
    // Sent as the country's id.
    const auto sent = m_sandbox.requests(QStringLiteral("add_contact"));
    QCOMPARE(sent.size(), 4);
    // Fields travel as name=value with the value in Base64 over the session's code page, so the id
    // is encoded the same way before it is looked for.
    QVERIFY(sent.at(0).body.contains(
        "country=" +
        m_client->session.codePage.encodeBase64(QString::number(SandboxFixture::usCountryId))));
}

void TestContactListsSandbox::refusedFilesSendNothing_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("error");

    QTest::newRow("short CSV line")
        << false << QByteArray("Name,Country,Phone,Block\r\nA,NO,1,0\r\nB,NO,2\r\nC,NO,3,0\r\n")
        << "Import Error|Line 3 of the file holds fewer than the four fields "
           "Name,Country,Phone,Block. No contact was imported.";
    QTest::newRow("empty CSV line inside") << false << QByteArray("A,NO,1,0\r\n\r\nC,NO,3,0\r\n")
                                           << "Import Error|Line 2 of the file holds fewer than "
                                              "the four fields Name,Country,Phone,Block. No "
                                              "contact was imported.";
    // The first contact is complete, but the document is never closed. The file is judged as a
    // whole before a contact is sent.
    QTest::newRow("XML not well formed")
        << true << QByteArray("<contacts><contact phone=\"1\"/><contact phone=\"2\">")
        << "Import Error|The file is not a well-formed XML document. No contact was imported.";
    QTest::newRow("XML file missing")
        << true << QByteArray() << "Import Error|Can not open file for reading";
    QTest::newRow("CSV file missing")
        << false << QByteArray() << "Import Error|Can not open file for reading";
}

void TestContactListsSandbox::refusedFilesSendNothing()
{
    QFETCH(bool, xml);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // No file called none can exist, because writeFile() puts the login in front of each name.
    m_fileDialogs.importPath = bytes.isEmpty() ? m_files.filePath(QStringLiteral("none"))
                                               : writeFile(QStringLiteral("bad"), bytes);
    trigger(QStringLiteral("PopupMenu2"),
            xml ? QStringLiteral("Importcontactlist1") : QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(m_fileDialogs.errors, QStringList{error});
    // A refused file leaves no trace: no request, no busy window and no contact in the session.
    QVERIFY(m_sandbox.requests().isEmpty());
    QVERIFY(m_client->feedback.calls.isEmpty());
    QVERIFY(m_client->session.ContactList.isEmpty());
}

void TestContactListsSandbox::failureInTheMiddle_data()
{
    // The code chooses between the two kinds of failure in the test: a result code answered by the
    // service, or, when empty, a connection that is cut.
    QTest::addColumn<QString>("code"); // empty: the connection drops
    QTest::addColumn<QString>("notice");
    QTest::newRow("lost session") << QString(ResultCode::Sequence)
                                  << QString(MessageText::LostSession);
    QTest::newRow("dropped connection") << QString() << QString(MessageText::Connection);
}

void TestContactListsSandbox::failureInTheMiddle()
{
    QFETCH(QString, code);
    QFETCH(QString, notice);
    const QString command = QStringLiteral("add_contact");
    // Two add_contact requests with a delay of 0 pass undisturbed and use up the first two places,
    // so the failure forced next hits the third. That gives 2 added and 2 not added out of 4.
    QVERIFY(m_sandbox.forceDelay(command, 0, 2));
    QVERIFY(code.isEmpty() ? m_sandbox.forceDrop(command) : m_sandbox.forceAnswer(command, code));
    m_page->contactLists()->transfer().AppendContacts(m_page.get(), tricky, {});

    // One notice holds both the reason and the count, parted by an empty line, so the user is not
    // shown two windows in a row.
    QCOMPARE(m_client->feedback.notices,
             QStringList{notice + QStringLiteral("\n\n2 of 4 contacts were added, 2 were not.")});
    QCOMPARE(m_client->feedback.calls.constLast(), QStringLiteral("resignin"));
    QVERIFY(!m_client->feedback.busyVisible);
    // Entries 0 and 1 were accepted before the failure and stay. The tree below lists the same two
    // the other way round, since it sorts Smith before Tom.
    QCOMPARE(entriesUnder(m_client->session, 0), tricky.first(2));
    QCOMPARE(ChildLabelsAt(m_tree->model(), QStringLiteral("Root")),
             (QStringList{QStringLiteral("Smith, \"Jr\", John"),
                          QStringLiteral("Tom & <Jerry> \"T\"")}));
    // Nothing after the failure was tried.
    QVERIFY(!m_client->feedback.busyTexts.contains(QStringLiteral("Appending contacts... 4 of 4")));
}

// What every add_contact carried, as the service received it.
void TestContactListsSandbox::previewAsShown()
{
    // These tests see what the preview leaves out by default.
    m_fileDialogs.importEverything = false;
}

SentList TestContactListsSandbox::sent()
{
    SentList list;
    const CodePage &codePage = m_client->session.codePage;
    for (const SandboxFixture::LoggedRequest &request :
         m_sandbox.requests(QStringLiteral("add_contact"))) {
        QHash<QByteArray, QString> fields;
        for (const QByteArray &pair : request.body.split('&')) {
            // Cut at the first equals sign only, because Base64 may end in one. For country=NjY=
            // the name ends at index 7, and NjY= decodes to 66, Norway. Each pair has to contain
            // an equals sign, as first() does not accept -1.
            const qsizetype equals = pair.indexOf('=');
            fields.insert(pair.first(equals),
                          codePage.decode(QByteArray::fromBase64(pair.mid(equals + 1))));
        }
        // A field that was not sent reads as an empty string, which gives country 0 and block
        // false and so shows up as a difference in the comparison.
        list << Sent{fields.value("name"), fields.value("tel"), fields.value("country").toInt(),
                     fields.value("block") == QLatin1String("1")};
    }
    return list;
}

// The expected rows hold the national number without calling code or leading zero, next to the
// country's id, in the order they must be sent. The result column is the closing notice word for
// word, including what was skipped.
void TestContactListsSandbox::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("defaultCountry");
    QTest::addColumn<SentList>("expected");
    QTest::addColumn<QString>("result");

    const QString csv = QStringLiteral("ImportContactListCSV1");
    const QString vcf = QStringLiteral("ImportContactListVCard1");
    QTest::newRow("Google Contacts")
        << fixture("google-contacts.csv") << csv << "US"
        << SentList{{"Zoë Berg", "41234567", norway, false},
                    {"Anna Maria Svensson", "701234567", sweden, false},
                    {"Bob Smith", "2025550123", us, false}}
        << "Added 3 contacts to Root. 1 had no phone number.";
    QTest::newRow("Outlook") << fixture("outlook.csv") << csv << "US"
                             << SentList{{"Jürgen Müller", "15123456789", germany, false},
                                         {"Siân Jones", "7400123456", britain, false},
                                         {"Olaf Nordmann", "22123456", norway, false}}
                             << "Added 3 contacts to Root.";
    QTest::newRow("Apple Numbers") << fixture("apple-numbers.csv") << csv << "US"
                                   << SentList{{"Åsa Lind", "701234567", sweden, false},
                                               {"Per Holm", "707654321", sweden, false}}
                                   << "Added 2 contacts to Root.";
    // The first name holds a line break inside the field, so the reader must not split the file
    // into lines before it has looked at the quotes.
    QTest::newRow("LibreOffice") << fixture("libreoffice.csv") << csv << "US"
                                 << SentList{{"Zoë\nBerg", "41234567", norway, false},
                                             {"Émile", "612345678", france, true}}
                                 << "Added 2 contacts to Root.";
    QTest::newRow("Excel for Windows, CSV UTF-8")
        << fixture("excel-windows-utf8.csv") << csv << "US"
        << SentList{{"Zoë Berg", "41234567", norway, true}, {"José Ramos", "2025550123", us, false}}
        << "Added 2 contacts to Root.";
    QTest::newRow("Excel for Windows, semicolons")
        << fixture("excel-windows-semicolon.csv") << csv << "NO"
        << SentList{{"Bjørn Ås", "41234567", norway, false},
                    {"François", "612345678", france, true}}
        << "Added 2 contacts to Root.";
    QTest::newRow("Excel for Mac")
        << fixture("excel-mac.csv") << csv << "US"
        << SentList{{"Ann Lee", "2025550123", us, false}, {"Tom Ray", "7400123456", britain, false}}
        << "Added 2 contacts to Root.";
    QTest::newRow("Android") << fixture("android.vcf") << vcf << "NO"
                             << SentList{{"Zoë Berg", "41234567", norway, false},
                                         {"Mum", "91300000", norway, false}}
                             << "Added 2 contacts to Root. 1 had no phone number.";
    QTest::newRow("Apple Contacts") << fixture("apple-contacts.vcf") << vcf << "US"
                                    << SentList{{"John Smith, Jr.", "2025550123", us, false},
                                                {"Åsa Lind", "701234567", sweden, false}}
                                    << "Added 2 contacts to Root.";
}

void TestContactListsSandbox::fixtures()
{
    previewAsShown();
    QFETCH(QString, file);
    QFETCH(QString, item);
    QFETCH(QString, defaultCountry);
    QFETCH(SentList, expected);
    QFETCH(QString, result);
    // Fails here when the test data folder is wrong, before the import can report it as a file
    // that does not open.
    QVERIFY(QFile::exists(file));
    m_fileDialogs.importPath = file;
    // Runs inside trigger(), between reading the file and the first request. Returning true
    // accepts the preview; the country set here applies to this import.
    m_fileDialogs.onPreview = [defaultCountry](ContactImportPreview &preview) {
        preview.setDefaultCountry(defaultCountry);
        return true;
    };
    trigger(QStringLiteral("PopupMenu2"), item);
    QCOMPARE(m_fileDialogs.errors, QStringList());
    QCOMPARE(m_fileDialogs.previews, 1);
    // The service receives names in the session's code page, so the expected names take the same
    // trip there and back. A letter the code page cannot hold is then changed on both sides alike.
    SentList roundTripped = expected;
    for (Sent &s : roundTripped)
        s.name = m_client->session.codePage.roundTrip(s.name);
    QCOMPARE(sent(), roundTripped);
    QCOMPARE(m_fileDialogs.results, QStringList{result});
    QCOMPARE(m_client->session.ContactList.size(), expected.size());
}

void TestContactListsSandbox::previewComesFirstAndMayCancel()
{
    previewAsShown();
    m_fileDialogs.importPath = fixture("outlook.csv");
    bool gateHeld = false;
    // Starts at -1 so that a preview that never opened cannot be mistaken for one that opened with
    // no requests logged.
    qsizetype requestsSeen = -1;
    m_fileDialogs.onPreview = [&](ContactImportPreview &preview) {
        gateHeld = m_client->session.Flows.isBusy();
        requestsSeen = m_sandbox.requests().size();
        // The fixture has contacts, so rows() is not empty and this yields false, which cancels.
        return preview.rows().isEmpty(); // cancel
    };
    trigger(QStringLiteral("PopupMenu4"), QStringLiteral("ImportContactListCSV2"));
    QVERIFY(gateHeld);
    QCOMPARE(requestsSeen, 0);
    QVERIFY(m_sandbox.requests().isEmpty());
    QVERIFY(m_fileDialogs.results.isEmpty());
    // A cancelled preview has to give the gate back, or later flows in this session would find it
    // taken.
    QVERIFY(!m_client->session.Flows.isBusy());
}

void TestContactListsSandbox::secondImportSkipsDuplicates()
{
    previewAsShown();
    m_fileDialogs.importPath = fixture("excel-mac.csv");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(sent().size(), 2);
    QVERIFY(m_sandbox.clearRequests());
    // The same numbers again, one of them written another way.
    m_fileDialogs.importPath = writeFile(
        QStringLiteral("again.csv"),
        "Name,Country,Phone,Block\r\nAnn,US,(202) 555-0123,0\r\nTom,GB,+44 7400 123456,0\r\n"
        "New,GB,07400 654321,0\r\n");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(sent(), (SentList{{"New", "7400654321", britain, false}}));
    QCOMPARE(m_fileDialogs.results.constLast(),
             QStringLiteral("Added 1 contact to Root. 2 were already in the address book."));

    // Said so, they go all the same.
    QVERIFY(m_sandbox.clearRequests());
    m_fileDialogs.onPreview = [](ContactImportPreview &preview) {
        preview.setImportDuplicates(true);
        return true;
    };
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    // New was added by the second import, so by now the three of them are duplicates, and each is
    // sent because the preview was told to.
    QCOMPARE(sent().size(), 3);
}

void TestContactListsSandbox::treeReadAnewDuringThePreview()
{
    previewAsShown();
    m_dialogs->groupAnswers << QStringLiteral("Family");
    m_page->findChild<QAction *>(QStringLiteral("AddGroup"))->trigger();
    const QModelIndex family = NodeAt(m_tree->model(), QStringLiteral("Root/Family"));
    QVERIFY(family.isValid());
    // The id is read before the import because the rebuild in the preview makes this index stale.
    // The target has to be kept by id too, otherwise the contacts would end up outside Family.
    const qint32 familyId = family.data(ContactTreeModel::IdRole).toInt();
    m_tree->selectionModel()->setCurrentIndex(family, QItemSelectionModel::ClearAndSelect);
    QVERIFY(m_sandbox.clearRequests());
    m_fileDialogs.importPath = fixture("excel-mac.csv");
    // A reply synchronisation may read the address book anew while the dialog is open.
    m_fileDialogs.onPreview = [this](ContactImportPreview &) {
        m_client->contactTree->ClearTree();
        m_client->contactTree->RebuildTree();
        return true;
    };
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(m_fileDialogs.previewGroups, QStringList{QStringLiteral("Family")});
    QCOMPARE(sent().size(), 2);
    for (const auto &entry : m_client->session.ContactList)
        QCOMPARE(entry.record->parentId, familyId);
    // Looked up by path again, as the nodes from before the rebuild are gone.
    QCOMPARE(ChildLabelsAt(m_tree->model(), QStringLiteral("Root/Family")),
             (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Tom Ray")}));
}

void TestContactListsSandbox::cancelStopsAfterTheContactInFlight()
{
    previewAsShown();
    QByteArray bytes("Name,Country,Phone,Block\r\n");
    // Six different numbers, from 41234560 to 41234565, so that none is skipped as a duplicate and
    // the count stays at 6.
    for (int i = 0; i < 6; ++i)
        bytes += "P" + QByteArray::number(i) + ",NO,4123456" + QByteArray::number(i) + ",0\r\n";
    m_fileDialogs.importPath = writeFile(QStringLiteral("six.csv"), bytes);
    bool hadButton = false;
    // Called as the busy text changes, which is the moment to press Cancel in the middle of the
    // run. pressCancel() tells whether there was a button to press.
    m_client->feedback.onBusyText = [this, &hadButton](const QString &text) {
        if (text == QLatin1String("Appending contacts... 3 of 6"))
            hadButton = m_client->feedback.pressCancel();
    };
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QVERIFY(hadButton);
    // The third was on its way when Cancel was pressed: it is kept, no more are sent.
    QCOMPARE(sent().size(), 3);
    QCOMPARE(m_client->session.ContactList.size(), 3);
    // The cancel handler must be gone along with the window, so that a later press cannot reach an
    // import that has ended.
    QVERIFY(!m_client->feedback.busyCancel);
    QVERIFY(!m_client->feedback.busyVisible);
    QCOMPARE(
        m_fileDialogs.results,
        QStringList{QStringLiteral("Stopped: 3 of 6 contacts were added to Root, 3 were not.")});
}

void TestContactListsSandbox::collapsedGroupOpensWithTheNewContactsSelected()
{
    previewAsShown();
    m_dialogs->groupAnswers << QStringLiteral("Family");
    m_page->findChild<QAction *>(QStringLiteral("AddGroup"))->trigger();
    const QModelIndex family = NodeAt(m_tree->model(), QStringLiteral("Root/Family"));
    // Closed before the import, so that the check for an open group further down shows the work of
    // the import and not a state it already had.
    m_tree->collapse(family);
    m_tree->selectionModel()->setCurrentIndex(family, QItemSelectionModel::ClearAndSelect);
    // Four lines, two contacts. 4.712E+10 is a number a spreadsheet has rewritten and is refused
    // as not valid. The last line, +47 412 34 567, comes down to 41234567, which is Mum's number,
    // so a repeat within the same file counts as already in the address book.
    m_fileDialogs.importPath =
        writeFile(QStringLiteral("family.csv"),
                  "Name,Country,Phone,Block\r\nMum,NO,41234567,0\r\nDad,NO,91300000,0\r\n"
                  "Cat,NO,4.712E+10,0\r\nMum again,NO,+47 412 34 567,0\r\n");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(m_fileDialogs.results,
             QStringList{QStringLiteral("Added 2 contacts to Family. 1 was already in the address "
                                        "book, 1 number was not valid.")});
    const QModelIndex group = NodeAt(m_tree->model(), QStringLiteral("Root/Family"));
    QVERIFY(m_tree->isExpanded(group));
    QStringList selected;
    for (const QModelIndex &node : m_tree->selectionModel()->selectedIndexes())
        selected << node.data().toString();
    // The selection gives its indexes in no promised order, so the names are sorted before they
    // are compared.
    selected.sort();
    QCOMPARE(selected, (QStringList{QStringLiteral("Dad"), QStringLiteral("Mum")}));
}

void TestContactListsSandbox::vcardExportReadsBack()
{
    previewAsShown();
    m_fileDialogs.importPath = fixture("excel-windows-utf8.csv");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    m_fileDialogs.exportPath = m_files.filePath(m_login + QStringLiteral(".vcf"));
    trigger(QStringLiteral("PopupMenu4"), QStringLiteral("ExportContactListVCard2"));
    QFile file(m_fileDialogs.exportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The export joins calling code and national number: 47 and 41234567 become +4741234567. The
    // name in the next check is given as UTF-8 bytes, C3 A9 for é.
    QVERIFY(bytes.contains("TEL;TYPE=CELL:+4741234567\r\n"));
    QVERIFY(bytes.contains("FN:Jos\xC3\xA9 Ramos\r\n"));
    // Read back through the importer's own reader, which has to find both contacts in what the
    // export wrote.
    const ContactListFile::ReadResult read = VCardFile::Read(bytes, CodePage(1252));
    QCOMPARE(read.entries.size(), 2);
}

// Supplies main() with the application object that the widgets need. The moc file has to be
// included below it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestContactListsSandbox)
#include "tst_contactlistssandbox.moc"
