// Contact lists as other programs write them, imported through the message center's
// menu items against a real ovik-sandbox, each test on a fresh account: the files of
// Google Contacts, Outlook, Apple Numbers and Contacts, Android phones, LibreOffice
// and Excel (Windows and Mac, comma and semicolon) send exactly the names, national
// numbers, countries and block flags the service should get; the preview comes
// before any command and may cancel; duplicates are skipped; the flow holds the
// flow gate; the busy window's Cancel stops after the contact in flight; the target
// group opens with the new contacts selected and one notice says what happened.

#include "messagecenterclient.h"

#include "addressbook/contacttreemodel.h"
#include "addressbook/vcardfile.h"
#include "protocol/resultcodes.h"
#include "support/scriptedaddressbookdialogs.h"
#include "support/scriptedcontactfiledialogs.h"
#include "ui/messagecenter/contactlistactions.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/tframemessagecenter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Imports contact files through the page's menu actions and compares what the sandbox service
// logged with what should have been sent. One service runs for all tests; init() signs in to a new
// account, builds client, dialogs and page around it, and empties the request log. A test then
// sets the path the scripted file dialog gives, and where needed a preview callback that adjusts
// or cancels, and calls trigger(). sent() turns the logged add_contact bodies back into Sent
// values, while notices, selection and contact list are read on the client's side.
struct Sent {
    // Needed for default construction, since the constructors below suppress the implicit one.
    Sent() = default;
    Sent(QString name, QString tel, int country, bool block)
        : name(std::move(name)), tel(std::move(tel)), country(country), block(block)
    {
    }
    // Lets the tables below use plain literals; fromUtf8() keeps names such as Zoë intact.
    Sent(const char *name, const char *tel, int country, bool block)
        : Sent(QString::fromUtf8(name), QString::fromUtf8(tel), country, block)
    {
    }

    QString name;
    QString tel;
    int country = 0;
    bool block = false;
    // Compares all four fields, so a right number with a wrong country or block flag still fails.
    bool operator==(const Sent &) const = default;
};
using SentList = QList<Sent>;

namespace QTest {
// Lets a failed QCOMPARE print the contacts. Qt Test releases the text with delete[], so it has to
// be a copy made by qstrdup() and not a pointer into the temporary string.
template <> inline char *toString(const Sent &sent)
{
    return qstrdup(qPrintable(QStringLiteral("{%1, %2, %3, %4}")
                                  .arg(sent.name, sent.tel)
                                  .arg(sent.country)
                                  .arg(sent.block)));
}
} // namespace QTest

class TestContactImportSandbox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fixtures_data();
    void fixtures();
    void previewComesFirstAndMayCancel();
    void secondImportSkipsDuplicates();
    void treeReadAnewDuringThePreview();
    void cancelStopsAfterTheContactInFlight();
    void collapsedGroupOpensWithTheNewContactsSelected();
    void vcardExportReadsBack();

private:
    void trigger(const QString &menu, const QString &item);
    QString writeFile(const QString &name, const QByteArray &bytes);
    SentList sent();

    SandboxFixture m_sandbox;
    QTemporaryDir m_files;
    // Never set back during the run, because the logins made from it must stay unique on the
    // shared service.
    int m_accounts = 0;
    QString m_login;
    std::unique_ptr<MessageCenterClient> m_client;
    std::unique_ptr<ScriptedAddressBookDialogs> m_dialogs;
    ScriptedContactFileDialogs m_fileDialogs;
    std::unique_ptr<TFrameMessageCenter> m_page;
    // Owned by the page and looked up anew by init(); it must not be used after cleanup() has
    // deleted the page.
    ContactTreeView *m_tree = nullptr;
};

namespace {
const QString password = QStringLiteral("secret1");
// These are the values the country field of a request carries, not dialling codes: Norway is 66
// here, while its phone numbers begin with +47.
constexpr int norway = 66;
constexpr int sweden = 88;
constexpr int germany = 34;
constexpr int france = 32;
constexpr int britain = 98;
constexpr int us = SandboxFixture::usCountryId;

QString fixture(const char *name)
{
    return QStringLiteral(OVIK_TEST_DATA_DIR "/contactfiles/") + QString::fromLatin1(name);
}
} // namespace

void TestContactImportSandbox::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    QVERIFY(m_files.isValid());
}

void TestContactImportSandbox::init()
{
    // Gives imports1, imports2 and so on. init() also runs before each data row, so the nine rows
    // of fixtures() use nine accounts and never meet each other's contacts as duplicates.
    m_login = QStringLiteral("imports%1").arg(++m_accounts);
    SandboxFixture::AccountFields plus;
    plus.plus = true;
    QVERIFY(m_sandbox.createAccount(m_login, password, plus) > 0);
    QVERIFY(m_sandbox.clearForced());
    // Drops the path, results and callback of the test before. That callback may hold references
    // to locals that no longer exist, so it must not survive into this test.
    m_fileDialogs = ScriptedContactFileDialogs();
    // These tests see what the preview leaves out by default.
    m_fileDialogs.importEverything = false;
    m_client = std::make_unique<MessageCenterClient>(&m_sandbox);
    // The context keeps plain pointers to both sets of dialogs. They are set before the page is
    // built from the context, so the page never sees it without them.
    m_client->context->contactFileDialogs = &m_fileDialogs;
    QCOMPARE(m_client->signIn->SignIn(nullptr, m_login, password, false), QString(ResultCode::OK));
    m_dialogs = std::make_unique<ScriptedAddressBookDialogs>(m_client->session);
    m_client->context->addressBookDialogs = m_dialogs.get();
    m_page = std::make_unique<TFrameMessageCenter>(*m_client->context);
    m_client->replySync->setHost(m_page.get());
    m_page->resize(760, 620);
    m_page->SetUpPage();
    m_page->SetPlusAccount(true);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_tree = m_page->findChild<ContactTreeView *>(QStringLiteral("Tree"));
    // Done last, so that whatever signing in and setting up the page left in the logs is gone and
    // tests can count from zero.
    QVERIFY(m_sandbox.clearRequests());
    m_client->feedback.calls.clear();
}

void TestContactImportSandbox::cleanup()
{
    // The page was built on the client's context, so it goes before the client. The dialogs go
    // last, because the context points to them for as long as the client exists.
    m_page.reset();
    m_client.reset();
    m_dialogs.reset();
}

// A failed QVERIFY in here marks the test as failed but returns only to the caller, whose next
// lines still run. The tests read the results right after this call without waiting, so they rely
// on the whole import having run by the time it returns.
void TestContactImportSandbox::trigger(const QString &menu, const QString &item)
{
    auto *popup = m_page->findChild<QMenu *>(menu);
    QVERIFY(popup);
    // The action must be a direct child of the menu, which keeps one of the same name deeper down
    // from being taken.
    QAction *action = popup->findChild<QAction *>(item, Qt::FindDirectChildrenOnly);
    QVERIFY2(action && action->isEnabled(), qPrintable(item));
    action->trigger();
}

QString TestContactImportSandbox::writeFile(const QString &name, const QByteArray &bytes)
{
    // The login in front keeps files of different tests apart in the shared folder: imports4 and
    // again.csv become imports4again.csv. An incomplete write gives an empty path, and the file is
    // closed on return, before the import opens it.
    const QString path = m_files.filePath(m_login + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// What every add_contact carried, as the service received it.
SentList TestContactImportSandbox::sent()
{
    SentList list;
    // The bytes in a request are in the session's code page, so they have to be decoded with the
    // same one.
    const CodePage &codePage = m_client->session.codePage;
    for (const SandboxFixture::LoggedRequest &request :
         m_sandbox.requests(QStringLiteral("add_contact"))) {
        QHash<QByteArray, QString> fields;
        for (const QByteArray &pair : request.body.split('&')) {
            // Cuts at the first equals sign only, since Base64 uses the same sign as padding: the
            // text "a" is sent as "YQ==", and mid() keeps both signs.
            const qsizetype equals = pair.indexOf('=');
            fields.insert(pair.first(equals),
                          codePage.decode(QByteArray::fromBase64(pair.mid(equals + 1))));
        }
        // A field the request lacks reads as an empty string, so a missing country becomes 0. Only
        // the exact text "1" counts as blocked.
        list << Sent{fields.value("name"), fields.value("tel"), fields.value("country").toInt(),
                     fields.value("block") == QLatin1String("1")};
    }
    return list;
}

void TestContactImportSandbox::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("item");
    // Qt Test stores a plain literal streamed into a row as a QString, so this column must have
    // that type for "US" and "NO" to fit.
    QTest::addColumn<QString>("defaultCountry");
    // Order matters: the contacts are compared in the order of the service's request log.
    QTest::addColumn<SentList>("expected");
    QTest::addColumn<QString>("result");

    // These are object names for trigger(). In these tests names ending in 1 are looked up in
    // PopupMenu2 and those ending in 2 in PopupMenu4.
    const QString csv = QStringLiteral("ImportContactListCSV1");
    const QString vcf = QStringLiteral("ImportContactListVCard1");
    // Three contacts are sent, while the one without a number shows up only in the result text.
    QTest::newRow("Google Contacts")
        << fixture("google-contacts.csv") << csv << "US"
        << SentList{{"Zoë Berg", "41234567", norway, false},
                    {"Anna Maria Svensson", "701234567", sweden, false},
                    {"Bob Smith", "2025550123", us, false}}
        << "Added 3 contacts to Root. 1 had no phone number.";
    // Numbers are expected without the country code, because the country travels in a field of its
    // own: 7400123456 goes with britain, not with +44 in front.
    QTest::newRow("Outlook") << fixture("outlook.csv") << csv << "US"
                             << SentList{{"Jürgen Müller", "15123456789", germany, false},
                                         {"Siân Jones", "7400123456", britain, false},
                                         {"Olaf Nordmann", "22123456", norway, false}}
                             << "Added 3 contacts to Root.";
    QTest::newRow("Apple Numbers") << fixture("apple-numbers.csv") << csv << "US"
                                   << SentList{{"Åsa Lind", "701234567", sweden, false},
                                               {"Per Holm", "707654321", sweden, false}}
                                   << "Added 2 contacts to Root.";
    // The line break belongs to the first name: it has to arrive as part of the text and must not
    // end the row.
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
    // The comma in "John Smith, Jr." has to come through as text, although vCard also uses commas
    // as separators.
    QTest::newRow("Apple Contacts") << fixture("apple-contacts.vcf") << vcf << "US"
                                    << SentList{{"John Smith, Jr.", "2025550123", us, false},
                                                {"Åsa Lind", "701234567", sweden, false}}
                                    << "Added 2 contacts to Root.";
}

void TestContactImportSandbox::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, item);
    QFETCH(QString, defaultCountry);
    QFETCH(SentList, expected);
    QFETCH(QString, result);
    QVERIFY(QFile::exists(file));
    m_fileDialogs.importPath = file;
    // Takes the country by value, because the callback is stored in m_fileDialogs and outlives
    // this function. Returning true lets the import go on.
    m_fileDialogs.onPreview = [defaultCountry](ContactImportPreview &preview) {
        preview.setDefaultCountry(defaultCountry);
        return true;
    };
    trigger(QStringLiteral("PopupMenu2"), item);
    QCOMPARE(m_fileDialogs.errors, QStringList());
    QCOMPARE(m_fileDialogs.previews, 1);
    // Names travel in the session's code page, which may lack some of their characters. The
    // expected names make the same trip, so the comparison asks only for what could reach the
    // service.
    SentList roundTripped = expected;
    for (Sent &s : roundTripped)
        s.name = m_client->session.codePage.roundTrip(s.name);
    QCOMPARE(sent(), roundTripped);
    QCOMPARE(m_fileDialogs.results, QStringList{result});
    // The client's own list must have grown by the same number, not just the service's log.
    QCOMPARE(m_client->session.ContactList.size(), expected.size());
}

void TestContactImportSandbox::previewComesFirstAndMayCancel()
{
    m_fileDialogs.importPath = fixture("outlook.csv");
    bool gateHeld = false;
    // No real count is negative, so -1 remains only if the preview callback never ran.
    qsizetype requestsSeen = -1;
    m_fileDialogs.onPreview = [&](ContactImportPreview &preview) {
        gateHeld = m_client->session.Flows.isBusy();
        requestsSeen = m_sandbox.requests().size();
        // Gives false, which cancels, only when the preview lists at least one contact.
        return preview.rows().isEmpty(); // cancel
    };
    trigger(QStringLiteral("PopupMenu4"), QStringLiteral("ImportContactListCSV2"));
    QVERIFY(gateHeld);
    QCOMPARE(requestsSeen, 0);
    QVERIFY(m_sandbox.requests().isEmpty());
    QVERIFY(m_fileDialogs.results.isEmpty());
    // A cancelled import has to give the gate back as well, or the session would stay busy.
    QVERIFY(!m_client->session.Flows.isBusy());
}

void TestContactImportSandbox::secondImportSkipsDuplicates()
{
    m_fileDialogs.importPath = fixture("excel-mac.csv");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(sent().size(), 2);
    // Empties the log only; the account keeps both contacts, which is what makes the next rows
    // duplicates.
    QVERIFY(m_sandbox.clearRequests());
    // The same numbers again, one of them written another way.
    m_fileDialogs.importPath = writeFile(
        QStringLiteral("again.csv"),
        "Name,Country,Phone,Block\r\nAnn,US,(202) 555-0123,0\r\nTom,GB,+44 7400 123456,0\r\n"
        "New,GB,07400 654321,0\r\n");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    // Ann and Tom match by number although their names differ from the first import: (202)
    // 555-0123 in the US is the stored 2025550123, and +44 7400 123456 is 7400123456. New is sent
    // without the leading 0 of 07400 654321.
    QCOMPARE(sent(), (SentList{{"New", "7400654321", britain, false}}));
    QCOMPARE(m_fileDialogs.results.constLast(),
             QStringLiteral("Added 1 contact to Root. 2 were already in the address book."));

    // Said so, they go all the same.
    QVERIFY(m_sandbox.clearRequests());
    m_fileDialogs.onPreview = [](ContactImportPreview &preview) {
        preview.setImportDuplicates(true);
        return true;
    };
    // The path still leads to the second file. By now all three of its numbers are in the address
    // book, New included, so three requests show that no duplicate was held back.
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(sent().size(), 3);
}

void TestContactImportSandbox::treeReadAnewDuringThePreview()
{
    // The answer is queued before the action runs, because AddGroup asks the scripted dialogs for
    // the name while it is being triggered.
    m_dialogs->groupAnswers << QStringLiteral("Family");
    m_page->findChild<QAction *>(QStringLiteral("AddGroup"))->trigger();
    const QModelIndex family = NodeAt(m_tree->model(), QStringLiteral("Root/Family"));
    QVERIFY(family.isValid());
    // The id is noted now, since clearing the tree during the preview makes the index above
    // invalid while the group keeps its id.
    const qint32 familyId = family.data(ContactTreeModel::IdRole).toInt();
    m_tree->selectionModel()->setCurrentIndex(family, QItemSelectionModel::ClearAndSelect);
    QVERIFY(m_sandbox.clearRequests());
    m_fileDialogs.importPath = fixture("excel-mac.csv");
    // A reply synchronisation may read the address book anew while the dialog is open.
    m_fileDialogs.onPreview = [this](ContactImportPreview &) {
        // Replaces the nodes the import was started from, so the import cannot rely on an index it
        // took before the preview.
        m_client->contactTree->ClearTree();
        m_client->contactTree->RebuildTree();
        return true;
    };
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(m_fileDialogs.previewGroups, QStringList{QStringLiteral("Family")});
    QCOMPARE(sent().size(), 2);
    // Both contacts must carry the id of the group chosen at the start, although its node has been
    // replaced since.
    for (const auto &entry : m_client->session.ContactList)
        QCOMPARE(entry.record->parentId, familyId);
    QCOMPARE(ChildLabelsAt(m_tree->model(), QStringLiteral("Root/Family")),
             (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Tom Ray")}));
}

void TestContactImportSandbox::cancelStopsAfterTheContactInFlight()
{
    QByteArray bytes("Name,Country,Phone,Block\r\n");
    // Makes the numbers 41234560 to 41234565, all different, so that no row drops out as a
    // duplicate and the progress text counts to 6.
    for (int i = 0; i < 6; ++i)
        bytes += "P" + QByteArray::number(i) + ",NO,4123456" + QByteArray::number(i) + ",0\r\n";
    m_fileDialogs.importPath = writeFile(QStringLiteral("six.csv"), bytes);
    bool hadButton = false;
    // Tying the press to the progress text of the third contact makes the moment of cancelling
    // independent of timing.
    m_client->feedback.onBusyText = [this, &hadButton](const QString &text) {
        if (text == QLatin1String("Appending contacts... 3 of 6"))
            hadButton = m_client->feedback.pressCancel();
    };
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QVERIFY(hadButton);
    // The third was on its way when Cancel was pressed: it is kept, no more are sent.
    QCOMPARE(sent().size(), 3);
    // The client must have kept exactly what the service received, including the contact that was
    // under way.
    QCOMPARE(m_client->session.ContactList.size(), 3);
    QVERIFY(!m_client->feedback.busyCancel);
    QVERIFY(!m_client->feedback.busyVisible);
    QCOMPARE(
        m_fileDialogs.results,
        QStringList{QStringLiteral("Stopped: 3 of 6 contacts were added to Root, 3 were not.")});
}

void TestContactImportSandbox::collapsedGroupOpensWithTheNewContactsSelected()
{
    m_dialogs->groupAnswers << QStringLiteral("Family");
    m_page->findChild<QAction *>(QStringLiteral("AddGroup"))->trigger();
    const QModelIndex family = NodeAt(m_tree->model(), QStringLiteral("Root/Family"));
    // Closed beforehand, so that finding the group open at the end can be put down to the import.
    m_tree->collapse(family);
    m_tree->selectionModel()->setCurrentIndex(family, QItemSelectionModel::ClearAndSelect);
    // Two of the four rows are added. 4.712E+10 is a number that a spreadsheet has rounded, so its
    // digits are lost and it counts as not valid; +47 412 34 567 is Mum's 41234567 again, which
    // shows that duplicates are also found within one file.
    m_fileDialogs.importPath =
        writeFile(QStringLiteral("family.csv"),
                  "Name,Country,Phone,Block\r\nMum,NO,41234567,0\r\nDad,NO,91300000,0\r\n"
                  "Cat,NO,4.712E+10,0\r\nMum again,NO,+47 412 34 567,0\r\n");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    QCOMPARE(m_fileDialogs.results,
             QStringList{QStringLiteral("Added 2 contacts to Family. 1 was already in the address "
                                        "book, 1 number was not valid.")});
    // Looked up again, because the import changes the model and the earlier index may no longer be
    // valid.
    const QModelIndex group = NodeAt(m_tree->model(), QStringLiteral("Root/Family"));
    QVERIFY(m_tree->isExpanded(group));
    QStringList selected;
    for (const QModelIndex &node : m_tree->selectionModel()->selectedIndexes())
        selected << node.data().toString();
    // selectedIndexes() promises no order. The exact list also shows that the group itself,
    // selected before the import, no longer is.
    selected.sort();
    QCOMPARE(selected, (QStringList{QStringLiteral("Dad"), QStringLiteral("Mum")}));
}

void TestContactImportSandbox::vcardExportReadsBack()
{
    m_fileDialogs.importPath = fixture("excel-windows-utf8.csv");
    trigger(QStringLiteral("PopupMenu2"), QStringLiteral("ImportContactListCSV1"));
    m_fileDialogs.exportPath = m_files.filePath(m_login + QStringLiteral(".vcf"));
    trigger(QStringLiteral("PopupMenu4"), QStringLiteral("ExportContactListVCard2"));
    QFile file(m_fileDialogs.exportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The stored number has no country code; the export puts it back, so 41234567 in Norway
    // becomes +4741234567.
    QVERIFY(bytes.contains("TEL;TYPE=CELL:+4741234567\r\n"));
    // The two escaped bytes are é in UTF-8, so the exported file is in that encoding and not in a
    // one-byte code page.
    QVERIFY(bytes.contains("FN:Jos\xC3\xA9 Ramos\r\n"));
    const ContactListFile::ReadResult read = VCardFile::Read(bytes, CodePage(1252));
    QCOMPARE(read.entries.size(), 2);
}

// The page is a real widget that is shown on screen, so this test needs a full QApplication.
QTEST_MAIN(TestContactImportSandbox)
#include "tst_contactimportsandbox.moc"
