// Importing and exporting contact lists through the message center page against a
// real ovik-sandbox, each test on a fresh account: XML and CSV round trips through
// the menu items (names with &, <, >, quotes and commas, phones, countries, block
// flags, read back by a new session), the search limiting the export, an export that
// cannot be written, a header-less CSV, the countries of unknown and empty codes,
// files refused before any command, the progress in the busy text, and a failure in
// the middle that keeps what was added and says how many.

#include "messagecenterclient.h"

#include "addressbook/contacttreemodel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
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

// A test drives the page as a user would: scripted dialogs hand out file paths and group names,
// trigger() fires a menu item, and the outcome is read from four places: the session's contact
// list, the tree's labels, the sandbox's request log and the recorded feedback calls. init()
// builds the account, client and page anew before each test and each data row, and makePage()
// empties the logs last, so a test sees only what it caused itself.
class TestContactListsSandbox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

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

private:
    void signInFreshAccount(std::unique_ptr<MessageCenterClient> &client);
    void makePage();
    void trigger(const QString &menu, const QString &item);
    void selectNode(const QModelIndex &node);
    QString writeFile(const QString &name, const QByteArray &bytes);
    Entries entriesUnder(const Session &session, qint32 groupId) const;
    QStringList commands();

    // One sandbox serves the whole run. What a test leaves in it is kept apart by the new login
    // and by clearing forced behaviour and logged requests.
    SandboxFixture m_sandbox;
    QTemporaryDir m_files;
    // Counts up with each init(), so data rows get their own logins too: lists1, lists2 and so on.
    int m_accounts = 0;
    QString m_login;
    std::unique_ptr<MessageCenterClient> m_client;
    // Built on the session of m_client and pointed to by that client's context, so it is made
    // after the client and let go after it.
    std::unique_ptr<ScriptedAddressBookDialogs> m_dialogs;
    // Held by value and reached by the clients through a pointer, so its address must stay the
    // same for the whole run.
    ScriptedContactFileDialogs m_fileDialogs;
    std::unique_ptr<TFrameMessageCenter> m_page;
    // Owned by m_page and valid only while that page lives; makePage() looks it up again for each
    // new page.
    ContactTreeView *m_tree = nullptr;
};

namespace {
const QString password = QStringLiteral("secret1");

// Name, country code, phone and block flag. The order is deliberately not the display order, so a
// test can tell the order of adding from the order shown. The nameless entry is shown by its
// number, and the first two need escaping in XML or quoting in CSV.
const Entries tricky{
    {QStringLiteral("Tom & <Jerry> \"T\""), QStringLiteral("NO"), QStringLiteral("4712345"), true},
    {QStringLiteral("Smith, \"Jr\", John"), QStringLiteral("US"), QStringLiteral("5550100"), false},
    {QString(), QStringLiteral("US"), QStringLiteral("5550111"), true},
    {QStringLiteral("Zoë"), QStringLiteral("NO"), QStringLiteral("4799"), false}};
} // namespace

// A failure here keeps Qt Test from running the test functions, as none can work without the
// sandbox or the folder.
void TestContactListsSandbox::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    QVERIFY(m_files.isValid());
}

// Signs a new client in to the account in m_login. Called a second time within a test it opens
// another session on the same account, which shows what the service has kept rather than what the
// first client remembers.
void TestContactListsSandbox::signInFreshAccount(std::unique_ptr<MessageCenterClient> &client)
{
    client = std::make_unique<MessageCenterClient>(&m_sandbox);
    client->context->contactFileDialogs = &m_fileDialogs;
    QCOMPARE(client->signIn->SignIn(nullptr, m_login, password, false), QString(ResultCode::OK));
}

void TestContactListsSandbox::init()
{
    // The login also begins the names of the files a test writes, so a new number separates
    // accounts and files at once.
    m_login = QStringLiteral("lists%1").arg(++m_accounts);
    SandboxFixture::AccountFields plus;
    plus.plus = true;
    QVERIFY(m_sandbox.createAccount(m_login, password, plus) > 0);
    // Answers, drops and delays forced by an earlier test must be gone before the sign-in below
    // sends its commands.
    QVERIFY(m_sandbox.clearForced());
    // Assigned in place rather than made anew: paths and errors of the last test vanish while the
    // pointer given to the clients stays good.
    m_fileDialogs = ScriptedContactFileDialogs();
    signInFreshAccount(m_client);
    m_dialogs = std::make_unique<ScriptedAddressBookDialogs>(m_client->session);
    // The context has to know the dialogs before makePage() builds the page on it.
    m_client->context->addressBookDialogs = m_dialogs.get();
    makePage();
}

// Needs a signed-in client whose context is complete, since the page is constructed from it.
void TestContactListsSandbox::makePage()
{
    m_page = std::make_unique<TFrameMessageCenter>(*m_client->context);
    m_client->replySync->setHost(m_page.get());
    m_page->resize(760, 620);
    m_page->SetUpPage();
    // Matches the plus account that init() created in the sandbox.
    m_page->SetPlusAccount(true);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_tree = m_page->findChild<ContactTreeView *>(QStringLiteral("Tree"));
    // Signing in and setting up the page may have sent commands and shown busy texts. They are
    // dropped here, so that checks such as "no requests" or an exact list of calls hold for the
    // test's own actions alone.
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.calls.clear();
    m_client->feedback.busyTexts.clear();
}

// The order matters: the page was built on the client's context and goes first, then the client,
// and last the dialogs that the context still points to.
void TestContactListsSandbox::cleanup()
{
    m_page.reset();
    m_client.reset();
    m_dialogs.reset();
}

// Finds the menu and the item by object name. Only actions that are direct children of the menu
// count, so one of the same name elsewhere is not picked by mistake.
void TestContactListsSandbox::trigger(const QString &menu, const QString &item)
{
    auto *popup = m_page->findChild<QMenu *>(menu);
    QVERIFY(popup);
    QAction *action = popup->findChild<QAction *>(item, Qt::FindDirectChildrenOnly);
    // QAction::trigger() does nothing on a disabled action, so without this check a greyed-out
    // item would show up only as a puzzling failure later on.
    QVERIFY2(action && action->isEnabled(), qPrintable(item));
    action->trigger();
}

// Makes the node both current and the sole selected one, replacing any earlier selection, so that
// a menu item acting on the chosen group finds it either way.
void TestContactListsSandbox::selectNode(const QModelIndex &node)
{
    m_tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

// Returns the full path, or an empty string when the file cannot be opened or is not written
// completely.
QString TestContactListsSandbox::writeFile(const QString &name, const QByteArray &bytes)
{
    // With the login lists3, the name first.csv becomes lists3first.csv, so tests sharing the
    // folder do not overwrite each other.
    const QString path = m_files.filePath(m_login + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Takes only the direct children of the group, with 0 for the top level, in the order the session
// holds them. That order is part of what the callers compare. A contact without a country gives an
// empty code.
Entries TestContactListsSandbox::entriesUnder(const Session &session, qint32 groupId) const
{
    Entries entries;
    for (const auto &entry : session.ContactList) {
        const ContactData &c = *entry.record;
        if (c.parentId == groupId)
            entries << ContactListEntry{c.name, c.country ? c.country->code : QString(), c.phone,
                                        c.blocked};
    }
    return entries;
}

// Repeats are kept and the order is the log's, so a comparison checks the number of commands as
// well as their kind.
QStringList TestContactListsSandbox::commands()
{
    QStringList names;
    for (const SandboxFixture::LoggedRequest &request : m_sandbox.requests())
        names << request.command;
    return names;
}

// The contacts are added first so that there is something to export. The checks then cover both
// sides: the user is told once, and the disk is left as it was.
void TestContactListsSandbox::exportThatCannotBeWrittenSaysSo()
{
    ContactListTransfer &transfer = m_page->contactLists()->transfer();
    transfer.AppendContacts(m_page.get(), tricky, {});
    // A folder that cannot be made: its parent is a file.
    const QString blocker = writeFile(QStringLiteral(".blocker"), QByteArrayLiteral("x"));
    QVERIFY(!blocker.isEmpty());
    m_fileDialogs.exportPath = blocker + QStringLiteral("/list.xml");

    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("Export1"));

    QCOMPARE(m_fileDialogs.errors.size(), 1);
    // Only the title and the first line are compared; what follows the line break is left open.
    QVERIFY2(m_fileDialogs.errors.first().startsWith(
                 QStringLiteral("Export Error|Can not open file for writing\n")),
             qPrintable(m_fileDialogs.errors.first()));
    QVERIFY(!QFile::exists(m_fileDialogs.exportPath));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file standing in the way must still hold its one byte.
    QCOMPARE(file.readAll(), QByteArrayLiteral("x"));
}

void TestContactListsSandbox::roundTrip_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("XML") << true;
    QTest::newRow("CSV") << false;
}

// Adds the entries at the top level, exports them, checks the raw bytes, imports the file into a
// new group, and then compares three views of that group: the session, the tree and a second
// session. Importing into a group keeps the copies apart from the originals, as entriesUnder()
// filters by parent.
void TestContactListsSandbox::roundTrip()
{
    QFETCH(bool, xml);
    ContactListTransfer &transfer = m_page->contactLists()->transfer();
    transfer.AppendContacts(m_page.get(), tricky, {});
    // Contacts added directly keep the order in which they were given; only the export below sorts
    // them.
    QCOMPARE(entriesUnder(m_client->session, 0), tricky);
    // Drops the add_contact commands of the set-up, or the check that an export sends nothing
    // would fail.
    QVERIFY(m_sandbox.clearRequests());

    m_fileDialogs.exportPath =
        m_files.filePath(m_login + (xml ? QStringLiteral(".xml") : QStringLiteral(".csv")));
    trigger(QStringLiteral("PopupMenu2"),
            xml ? QStringLiteral("Export1") : QStringLiteral("ExportContactListCSV1"));
    QFile file(m_fileDialogs.exportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Reading the file back with the same code could hide a mistake made in both directions, so
    // the bytes are checked too. In XML the markup characters become entities. In CSV a field with
    // commas or quotes is wrapped in quotes and its own quotes are doubled: Smith, "Jr", John
    // becomes "Smith, ""Jr"", John", and the flag false becomes 0.
    QVERIFY(bytes.contains(xml ? QByteArray("name=\"Tom &amp; &lt;Jerry&gt; &quot;T&quot;\"")
                               : QByteArray("\"Smith, \"\"Jr\"\", John\",US,5550100,0\r\n")));
    QVERIFY(m_sandbox.requests().isEmpty()); // an export asks the service nothing

    // Into a new group, from the tree's menu.
    m_dialogs->groupAnswers << QStringLiteral("Copy");
    m_page->findChild<QAction *>(QStringLiteral("AddGroup"))->trigger();
    const QModelIndex copy = NodeAt(m_tree->model(), QStringLiteral("Root/Copy"));
    QVERIFY(copy.isValid());
    // The id is taken now because it stays usable for the second session, where this model index
    // means nothing.
    const qint32 copyId = copy.data(ContactTreeModel::IdRole).toInt();
    selectNode(copy);
    // Adding the group was a command of its own and must not be counted with the import.
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.calls.clear();
    m_fileDialogs.importPath = m_fileDialogs.exportPath;
    trigger(QStringLiteral("PopupMenu4"),
            xml ? QStringLiteral("Appendtocontactlist1") : QStringLiteral("ImportContactListCSV2"));
    // One command per contact and nothing else.
    QCOMPARE(commands(), QStringList(tricky.size(), QStringLiteral("add_contact")));
    // The file holds them in display order, and so they come back.
    const Entries displayed{tricky.at(2), tricky.at(1), tricky.at(0), tricky.at(3)};
    QCOMPARE(entriesUnder(m_client->session, copyId), displayed);
    // The whole sequence is compared: the busy window opens once, its text counts up once per
    // contact, and it is hidden at the end.
    QCOMPARE(
        m_client->feedback.calls,
        (QStringList{QStringLiteral("busy:Appending contacts..."),
                     QStringLiteral("text:Appending contacts... 1 of 4"),
                     QStringLiteral("text:Appending contacts... 2 of 4"),
                     QStringLiteral("text:Appending contacts... 3 of 4"),
                     QStringLiteral("text:Appending contacts... 4 of 4"), QStringLiteral("hide")}));
    QCOMPARE(ChildLabelsAt(m_tree->model(), QStringLiteral("Root/Copy")),
             (QStringList{QStringLiteral("+1 5550111"), QStringLiteral("Smith, \"Jr\", John"),
                          QStringLiteral("Tom & <Jerry> \"T\""), QStringLiteral("Zoë")}));

    // What the service keeps, as a new session reads it.
    std::unique_ptr<MessageCenterClient> again;
    // m_login is unchanged, so this is a second session on the same account while the first one is
    // still open.
    signInFreshAccount(again);
    QCOMPARE(entriesUnder(again->session, copyId), displayed);
}

void TestContactListsSandbox::exportFollowsTheSearch()
{
    m_page->contactLists()->transfer().AppendContacts(m_page.get(), tricky, {});
    // Smith, Tom and Zoë match through the "o" in John, Tom and Zoë.
    m_page->findChild<QLineEdit *>(QStringLiteral("EditFilter"))->setText(QStringLiteral("o"));
    m_fileDialogs.exportPath = m_files.filePath(m_login + QStringLiteral(".xml"));
    trigger(QStringLiteral("PopupMenu4"), QStringLiteral("Exportcontactlist1"));
    QFile file(m_fileDialogs.exportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Parsed with the reader the import uses, so that entries are compared and not the layout of
    // the file.
    const ContactListFile::ReadResult read = ContactListFile::ReadXml(file.readAll());
    // Display order: by name, the nameless one hidden ("o" is neither in "+" nor its phone).
    QCOMPARE(read.entries, (Entries{tricky.at(1), tricky.at(0), tricky.at(3)}));
}

// Without the line Name,Country,Phone,Block at the top, the first line is data: Anna must not be
// swallowed as a header. The last field decides the block flag, 1 for blocked and 0 for not.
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

// Two different fallbacks are at work. A code that is given but not found, such as XX, becomes US;
// no code at all or "0" becomes the first country of the list. The lower-case "no" also ends as
// US, although NO exists, so codes are matched with regard to case.
void TestContactListsSandbox::countriesOfImportedCodes()
{
    m_fileDialogs.importPath = writeFile(
        QStringLiteral("codes.xml"),
        "<list><contact name=\"Unknown\" country=\"XX\" phone=\"1\"/>"
        "<contact name=\"Lower\" country=\"no\" phone=\"2\"/>"
        "<contact name=\"Empty\" phone=\"3\"/><contact name=\"Zero\" country=\"0\" phone=\"4\"/>"
        "</list>");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("Importcontactlist1"));
    // Read from the session rather than written out, since the test should not depend on which
    // country the service lists first.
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
    // The unknown code XX must already be replaced in the request, as the country's number in
    // base64, and not only in the local record.
    QVERIFY(sent.at(0).body.contains(
        "country=" +
        m_client->session.codePage.encodeBase64(QString::number(SandboxFixture::usCountryId))));
}

// An expected error is the title and the message joined by "|", as the scripted dialogs record it.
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
    // The first contact is complete and the document breaks off after the second, yet neither may
    // be added.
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
    // Files written by the tests begin with the login, so one called just "none" does not exist in
    // the folder.
    m_fileDialogs.importPath = bytes.isEmpty() ? m_files.filePath(QStringLiteral("none"))
                                               : writeFile(QStringLiteral("bad"), bytes);
    trigger(QStringLiteral("PopupMenu2"),
            xml ? QStringLiteral("Importcontactlist1") : QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(m_fileDialogs.errors, QStringList{error});
    QVERIFY(m_sandbox.requests().isEmpty());
    // The file is judged before the busy window opens, so not even that may have been recorded.
    QVERIFY(m_client->feedback.calls.isEmpty());
    QVERIFY(m_client->session.ContactList.isEmpty());
}

// Both rows must end in the same state and differ only in the notice that comes before the count.
void TestContactListsSandbox::failureInTheMiddle_data()
{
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
    // The first two add_contact commands are taken up by a delay of nothing and so succeed; the
    // failure forced on the next line then meets the third. The "2 of 4" below rests on this
    // order.
    QVERIFY(m_sandbox.forceDelay(command, 0, 2));
    QVERIFY(code.isEmpty() ? m_sandbox.forceDrop(command) : m_sandbox.forceAnswer(command, code));
    m_page->contactLists()->transfer().AppendContacts(m_page.get(), tricky, {});

    QCOMPARE(m_client->feedback.notices,
             QStringList{notice + QStringLiteral("\n\n2 of 4 contacts were added, 2 were not.")});
    // Either failure ends with the user being sent to sign in again, after the busy window is
    // gone.
    QCOMPARE(m_client->feedback.calls.constLast(), QStringLiteral("resignin"));
    QVERIFY(!m_client->feedback.busyVisible);
    // The session keeps the two contacts in the order they were added, Tom before Smith, while the
    // tree below shows them sorted by name.
    QCOMPARE(entriesUnder(m_client->session, 0), tricky.first(2));
    QCOMPARE(ChildLabelsAt(m_tree->model(), QStringLiteral("Root")),
             (QStringList{QStringLiteral("Smith, \"Jr\", John"),
                          QStringLiteral("Tom & <Jerry> \"T\"")}));
    // Nothing after the failure was tried.
    QVERIFY(!m_client->feedback.busyTexts.contains(QStringLiteral("Appending contacts... 4 of 4")));
}

// The page is made of widgets, so a full application object is needed here.
QTEST_MAIN(TestContactListsSandbox)
#include "tst_contactlistssandbox.moc"
