/*
 * Checks how the settings are written to their file, read back and repaired, and how passwords are
 * kept out of that file. Tests prepare a settings file or fill an OvikSettings object, save it,
 * and open a second object on the same directory, which stands for the next start of the program.
 * Passwords take another path, through a password store in memory whose entries, call log and
 * failures the tests control. Byte comparisons with stored files pin the format, so a change in
 * the writer shows up there first.
 */
#include "settings/oviksettings.h"
#include "support/memorypasswordstore.h"
#include "support/recordinguserfeedback.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Shared by open() and b64(), so that text encoded by a test is decoded with the same code page.
const CodePage westernEurope(1252);

// Text as the file holds it: first the bytes of the code page, then Base64. The name proxy, for
// example, becomes cHJveHk=.
QByteArray b64(const QString &text)
{
    return westernEurope.encodeBase64(text);
}

// A file that cannot be opened reads as empty, so a caller cannot tell it from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Wraps a body in the declaration and the root element, with the line ends the program itself
// writes.
QByteArray settingsDocument(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>" + body + "</settings>\r\n";
}

// The names in the order of the list. A user without a name leaves an empty part, so a nameless
// one followed by bob gives |bob.
QString userNames(const OvikSettings &settings)
{
    QStringList names;
    for (const auto &entry : settings.users())
        names << entry.record->name;
    return names.join(QLatin1Char('|'));
}

// One observable value of the settings as text, by a short name.
QString probe(const OvikSettings &s, const QString &what)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // The user must exist, as the record is used without a check; a row that asks for user0 needs
    // a body with at least one user.
    const auto user = [&s](int i) -> const UserSettings & { return *s.users().recordAt(i); };
    // The values are functions, not texts, so only the one asked for is worked out and the user0
    // entries do no harm when the list is empty.
    const std::map<QString, std::function<QString()>> probes = {
        {QStringLiteral("proxy.proxy"), [&] { return flag(s.proxySettings.proxy); }},
        {QStringLiteral("proxy.host"), [&] { return s.proxySettings.host; }},
        {QStringLiteral("proxy.port"), [&] { return s.proxySettings.port; }},
        {QStringLiteral("general.user"), [&] { return s.generalSettings.user; }},
        {QStringLiteral("general.sound"), [&] { return flag(s.generalSettings.sound); }},
        {QStringLiteral("general.popupMessageSent"),
         [&] { return flag(s.generalSettings.popupMessageSent); }},
        {QStringLiteral("general.width"), [&] { return QString::number(s.generalSettings.width); }},
        {QStringLiteral("general.height"),
         [&] { return QString::number(s.generalSettings.height); }},
        {QStringLiteral("users"), [&] { return userNames(s); }},
        {QStringLiteral("user0.syncReplies"), [&] { return QString::number(user(0).syncReplies); }},
        {QStringLiteral("user0.windowOnTop"), [&] { return flag(user(0).windowOnTop); }},
        {QStringLiteral("user0.message"), [&] { return user(0).message; }},
        {QStringLiteral("user0.presets"), [&] { return user(0).presets.join(QLatin1Char('|')); }},
        {QStringLiteral("user0.expanded"), [&] { return user(0).expanded.join(QLatin1Char('|')); }},
    };
    // A mistyped name gives a text that no row expects, so the mistake shows in the failure
    // message.
    const auto it = probes.find(what);
    return it == probes.end() ? QStringLiteral("<unknown probe %1>").arg(what) : it->second();
}

} // namespace

// init() gives every test and every data row an empty directory and an empty store. The settings
// objects are made by the tests themselves through open(), often twice in one test, to see what
// the first one left behind.
class TestOvikSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void missingFileGivesDefaults();
    void nobodySignedInWritesNoUsersElement();
    void twoUsersWrittenByteForByte();
    void twoUsersReadBackAndWrittenUnchanged();
    void roundTripOfEveryField();
    void readingRules_data();
    void readingRules();
    void selectUserIgnoresCase();
    void emptyAndDuplicateNames();
    void sortedMode();
    void failedWriteKeepsOldFile();
    void directoryInPlaceOfFile();
    void passwordsGoToTheStoreOnly();
    void passwordFromFileMovesToStore();
    void noStoreKeepsNoPassword();
    void storeMissingAtStartTouchesNoEntryItCouldNotRead();
    void refusedWriteWarns();
    void storeAskedOnlyOnceNeeded_data();
    void storeAskedOnlyOnceNeeded();

    void damagedFileKeepsEveryUser_data();
    void damagedFileKeepsEveryUser();
    void damageIsToldOnceThereIsAFeedback();
    void unreadableFileIsKeptNotWrittenOver();
    void linkedFileIsNotFollowed();

private:
    // The files that the settings have put aside, found by the name they get. Hidden and system
    // entries are listed as well, so that no leftover is overlooked.
    QStringList keptCopies() const
    {
        return QDir(m_dir->path())
            .entryList({OvikSettings::fileName() + QStringLiteral(".damaged-*")},
                       QDir::Files | QDir::System | QDir::Hidden);
    }
    // Gives bytes only when there is exactly one copy; none or several read as empty and fail the
    // comparison in the test.
    QByteArray keptCopy() const
    {
        const QStringList names = keptCopies();
        return names.size() == 1 ? readFile(m_dir->filePath(names.at(0))) : QByteArray();
    }
    // The file this program writes for three users ana, bob and cy, each with a
    // message of their own.
    QByteArray threeUsers()
    {
        // The file comes from the program's own writer, so the damage tests start from its real
        // layout and not from one made up here.
        auto settings = open();
        for (const char *name : {"ana", "bob", "cy"}) {
            UserSettings *user = settings->SelectUser(QString::fromLatin1(name));
            user->message = QStringLiteral("draft of ") + user->name;
            user->presets << QStringLiteral("preset of ") + user->name;
        }
        settings->Save();
        return readFile(filePath());
    }
    // Sums up each user as name=message/presets. A user of whom only the name is left appears as
    // cy=/, which tells a lost draft from a lost user.
    static QString drafts(const OvikSettings &settings)
    {
        QStringList all;
        for (const auto &entry : settings.users())
            all << entry.record->name + QLatin1Char('=') + entry.record->message +
                       QLatin1Char('/') + entry.record->presets.join(QLatin1Char(','));
        return all.join(QLatin1Char('|'));
    }

    // A null store means the member store here. A test that wants no store at all has to construct
    // OvikSettings itself, as noStoreKeepsNoPassword() does.
    std::unique_ptr<OvikSettings> open(PasswordStore *store = nullptr, bool autorun = false)
    {
        return std::make_unique<OvikSettings>(m_dir->path(), westernEurope,
                                              store ? store : &m_store, autorun,
                                              QStringLiteral("https://service.test/ovik/"));
    }
    QString filePath() const { return m_dir->filePath(OvikSettings::fileName()); }

    // A pointer, so that init() can put a new directory in its place; the old one is deleted then.
    std::unique_ptr<QTemporaryDir> m_dir;
    MemoryPasswordStore m_store;
};

void TestOvikSettings::initTestCase()
{
    // Sends QStandardPaths to locations for tests, so that nothing reaches the real settings of
    // the user who runs this.
    QStandardPaths::setTestModeEnabled(true);
}

void TestOvikSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Assigning a new store resets the call log and the switches for failures too, not just the
    // entries.
    m_store = MemoryPasswordStore();
}

void TestOvikSettings::missingFileGivesDefaults()
{
    const auto settings = open(nullptr, true);
    QCOMPARE(settings->filePath(), filePath());
    QCOMPARE(settings->proxySettings, ProxySettings());
    // Address and autorun come from the arguments given to the constructor; the other fields must
    // equal those of a default GeneralSettings.
    GeneralSettings expected;
    expected.baseUrl = QStringLiteral("https://service.test/ovik/");
    expected.autorun = true;
    QCOMPARE(settings->generalSettings, expected);
    QVERIFY(settings->users().isEmpty());
    QCOMPARE(settings->currentUser(), nullptr);
    QVERIFY(settings->passwordStoreAvailable());
    QVERIFY(!settings->takePasswordStoreWarning());
}

void TestOvikSettings::nobodySignedInWritesNoUsersElement()
{
    QVERIFY(open(nullptr, true)->Save());
    QCOMPARE(readFile(filePath()),
             readFile(QStringLiteral(OVIK_TEST_DATA_DIR "/defaults.settings")));
}

// Two users (bob first), presets, expanded groups and a message with letters of the
// code page; the same state is read in the next test.
void TestOvikSettings::twoUsersWrittenByteForByte()
{
    auto settings = open();
    ProxySettings &proxy = settings->proxySettings;
    proxy.proxy = true;
    proxy.host = QStringLiteral("proxy.example.com");
    // The port is written as plain text and not in Base64, so the characters that XML reserves
    // have to be escaped in the attribute.
    proxy.port = QStringLiteral("8080&\"<>");
    proxy.auth = true;
    proxy.user = QStringLiteral("proxyuser");
    proxy.password = QStringLiteral("proxy-secret");

    // The order of selection becomes the order in the file. Ana is selected last, so she is also
    // the user noted in the general section, which the next test reads back.
    QVERIFY(settings->SelectUser(QStringLiteral("bob")));
    UserSettings *ana = settings->SelectUser(QStringLiteral("Ana"));
    QVERIFY(ana);
    ana->autoSavePresets = false;
    ana->autoSaveMessage = false;
    ana->syncReplies = 10;
    ana->windowOnTop = true;
    ana->message = QStringLiteral("Grüße aus Köln –\r\n5 € für «Zoë»\r\n");
    ana->savePassword = true;
    ana->password = QStringLiteral("ana-pw");
    ana->presets = {QStringLiteral("7,12,15"), QStringLiteral("Büro")};
    ana->expanded = {QStringLiteral("3"), QStringLiteral("42")};

    GeneralSettings &general = settings->generalSettings;
    general.minimizeToTray = false;
    general.showWelcome = false;
    general.popupLostConnection = true;
    general.popupMessageSent = true;
    general.popupMessageNotSent = true;
    general.checkUpdates = false;
    general.sound = false;
    general.width = 1024;
    general.height = 768;

    QVERIFY(settings->Save());
    QCOMPARE(readFile(filePath()),
             readFile(QStringLiteral(OVIK_TEST_DATA_DIR "/twousers.settings")));
    QCOMPARE(m_store.entries.value(QStringLiteral("proxy")), QStringLiteral("proxy-secret"));
    QCOMPARE(m_store.entries.value(QStringLiteral("user/Ana")), QStringLiteral("ana-pw"));
    // Bob did not ask for his password to be saved, so no entry may be made for him.
    QVERIFY(!m_store.entries.contains(QStringLiteral("user/bob")));
}

void TestOvikSettings::twoUsersReadBackAndWrittenUnchanged()
{
    const QByteArray golden = readFile(QStringLiteral(OVIK_TEST_DATA_DIR "/twousers.settings"));
    QVERIFY(writeFile(filePath(), golden));
    m_store.entries.insert(QStringLiteral("proxy"), QStringLiteral("proxy-secret"));
    m_store.entries.insert(QStringLiteral("user/Ana"), QStringLiteral("ana-pw"));
    // An entry that must stay unread: bob's record does not say that his password is saved.
    m_store.entries.insert(QStringLiteral("user/bob"), QStringLiteral("not asked for"));

    auto settings = open();
    QCOMPARE(settings->proxySettings.port, QStringLiteral("8080&\"<>"));
    QCOMPARE(settings->proxySettings.password, QStringLiteral("proxy-secret"));
    QCOMPARE(settings->generalSettings.user, QStringLiteral("Ana"));
    QCOMPARE(userNames(*settings), QStringLiteral("bob|Ana"));
    // Found under another spelling than the stored Ana, as the lookup ignores case.
    const UserSettings *ana = settings->FindUser(QStringLiteral("ana"));
    QVERIFY(ana);
    QCOMPARE(ana->message, QStringLiteral("Grüße aus Köln –\r\n5 € für «Zoë»\r\n"));
    QCOMPARE(ana->presets, (QStringList{QStringLiteral("7,12,15"), QStringLiteral("Büro")}));
    QCOMPARE(ana->expanded, (QStringList{QStringLiteral("3"), QStringLiteral("42")}));
    QCOMPARE(ana->password, QStringLiteral("ana-pw"));
    QCOMPARE(ana->syncReplies, 10);
    // Only users who saved their password are looked up.
    QCOMPARE(settings->FindUser(QStringLiteral("bob"))->password, QString());
    // The name in the general section is only remembered; a user becomes current through
    // SelectUser().
    QCOMPARE(settings->currentUser(), nullptr);

    // Nothing was changed, so reading and writing must cancel out to the byte.
    QVERIFY(settings->Save());
    QCOMPARE(readFile(filePath()), golden);
}

void TestOvikSettings::roundTripOfEveryField()
{
    auto settings = open(nullptr, false);
    ProxySettings proxy;
    proxy.proxy = true;
    proxy.host = QStringLiteral("höst.example");
    // Characters outside plain ASCII keep the file well-formed and come back whole.
    proxy.port = QStringLiteral("80&80\tü");
    proxy.auth = true;
    proxy.user = QStringLiteral("ünser");
    proxy.password = QStringLiteral("p ä s s");
    settings->proxySettings = proxy;

    GeneralSettings general = settings->generalSettings;
    general.autorun = true;
    general.minimizeToTray = false;
    general.showWelcome = false;
    general.popupLostConnection = true;
    general.popupMessageSent = true;
    general.popupMessageNotSent = true;
    general.checkUpdates = false;
    general.sound = false;
    // Two small and different numbers, so that width and height taken for one another would be
    // noticed.
    general.width = 1;
    general.height = 2;
    settings->generalSettings = general;

    UserSettings *user = settings->SelectUser(QStringLiteral("Zoë"));
    user->autoSavePresets = false;
    user->autoSaveMessage = false;
    user->windowOnTop = true;
    user->message = QStringLiteral("line one\r\nline two €");
    user->savePassword = true;
    user->syncReplies = 0;
    user->password = QStringLiteral("zoë's password");
    // The empty entry in the middle must keep its place and not be dropped.
    user->presets = {QStringLiteral("1"), QString(), QStringLiteral("2,3")};
    // The expanded groups share one text, parted by line breaks, so the empty entry has to survive
    // as an empty line.
    user->expanded = {QStringLiteral("10"), QString(), QStringLiteral("11")};
    // A copy taken before saving, so the comparison does not depend on what Save() might do to the
    // record.
    const UserSettings expectedUser = *user;
    // SelectUser() has set this name in the settings after the local copy was handed over, so the
    // expected value needs it added by hand.
    general.user = QStringLiteral("Zoë");
    QVERIFY(settings->Save());

    const auto reread = open(nullptr, false);
    QCOMPARE(reread->proxySettings, proxy);
    QCOMPARE(reread->generalSettings, general);
    QCOMPARE(reread->users().size(), 1);
    QCOMPARE(*reread->users().recordAt(0), expectedUser);
}

// A row gives what stands inside the settings element, the probes to ask and the texts expected
// from them. Where a value should be ignored, the default is expected: sound true, width 600,
// syncReplies 3.
void TestOvikSettings::readingRules_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("probes");
    QTest::addColumn<QStringList>("expected");
    const auto row = [](const char *name, const QByteArray &body, const QStringList &probes,
                        const QStringList &expected) {
        QTest::newRow(name) << body << probes << expected;
    };
    const QString sound = QStringLiteral("general.sound");
    const QString sent = QStringLiteral("general.popupMessageSent");
    const QString width = QStringLiteral("general.width");
    const QString height = QStringLiteral("general.height");
    const QString t = QStringLiteral("true");
    const QString f = QStringLiteral("false");
    const QByteArray bob = b64(QStringLiteral("bob"));
    const auto general = [](const QByteArray &parameters) {
        return "<general>" + parameters + "</general>";
    };
    const auto param = [](const char *key, const QByteArray &value) {
        return QByteArray("<parameter key=\"") + key + "\" value=\"" + value + "\"/>";
    };

    // The message popup is off by default, so reading true proves that the value was understood in
    // spite of its capitals.
    row("boolean in capitals", general(param("popupMessageSent", "TRUE")), {sent}, {t});
    row("boolean with a capital first letter", general(param("popupMessageSent", "True")), {sent},
        {t});
    // Only the word true counts as true. These rows use sound because it is on by default: the
    // result false shows that the value was read and not skipped.
    row("boolean 1", general(param("sound", "1")), {sound}, {f});
    row("boolean yes", general(param("sound", "yes")), {sound}, {f});
    row("boolean empty", general(param("sound", "")), {sound}, {f});
    row("boolean without value", general("<parameter key=\"sound\"/>"), {sound}, {f});
    // Names of elements and values of key are compared without regard to case. The next row shows
    // the limit: attribute names must match exactly.
    row("tag and key names without case",
        "<PROXY><Parameter key=\"PROXY\" value=\"true\"/></PROXY>"
        "<General><PARAMETER key=\"SOUND\" value=\"false\"/></General>",
        {QStringLiteral("proxy.proxy"), sound}, {t, f});
    // The first parameter has no key that can be found and is dropped. The second has its key but
    // no value under the exact name, so the width keeps its 600.
    row("attribute names in capitals are not found",
        general("<parameter KEY=\"sound\" value=\"false\"/>"
                "<parameter key=\"width\" Value=\"800\"/>"),
        {sound, width}, {t, QStringLiteral("600")});
    row("parameter outside a section", param("sound", "false"), {sound}, {t});
    // The end of a section has to clear the section, or this parameter would still be credited to
    // the general settings.
    row("parameter after the end of its section", general(QByteArray()) + param("sound", "false"),
        {sound}, {t});
    // Two encodings in one section: the port is plain text with the XML entity resolved, the host
    // is Base64.
    row("port as it stands",
        "<proxy>" + param("port", "8080&amp;1") + param("host", "cHJveHk=") + "</proxy>",
        {QStringLiteral("proxy.port"), QStringLiteral("proxy.host")},
        {QStringLiteral("8080&1"), QStringLiteral("proxy")});
    // The same characters that decode to proxy as a host stay untouched as a port.
    row("port is not Base64", "<proxy>" + param("port", "cHJveHk=") + "</proxy>",
        {QStringLiteral("proxy.port")}, {QStringLiteral("cHJveHk=")});
    row("text through the code page",
        "<users><user name=\"" + bob + "\">" +
            param("message", b64(QStringLiteral("Grüße €\r\nzwei"))) + "</user></users>",
        {QStringLiteral("user0.message")}, {QStringLiteral("Grüße €\r\nzwei")});
    row("general user", general(param("user", b64(QStringLiteral("Ana")))),
        {QStringLiteral("general.user")}, {QStringLiteral("Ana")});
    // CR LF, a single LF and a single CR each end a line. Behind the 3 comes a CR and then a CR
    // LF, so an empty line lies between 3 and 4.
    row("expanded split at line breaks",
        "<users><user name=\"" + bob + "\">" +
            param("expanded", b64(QStringLiteral("1\r\n2\n3\r\r\n4"))) + "</user></users>",
        {QStringLiteral("user0.expanded")}, {QStringLiteral("1|2|3||4")});
    row("expanded empty",
        "<users><user name=\"" + bob + "\">" + param("expanded", "") + "</user></users>",
        {QStringLiteral("user0.expanded")}, {QString()});
    // Reading does not merge users; the two stay separate entries, and the order of the file is
    // kept.
    row("two users of one name are two entries",
        "<users><user name=\"" + bob + "\"/><user name=\"" + bob + "\"/></users>",
        {QStringLiteral("users")}, {QStringLiteral("bob|bob")});
    // The nameless user is kept as an entry and its parameters are read, so it takes index 0 and
    // bob moves to index 1.
    row("user without name",
        "<users><user>" + param("windowOnTop", "true") + "</user><user name=\"" + bob +
            "\"/></users>",
        {QStringLiteral("users"), QStringLiteral("user0.windowOnTop")},
        {QStringLiteral("|bob"), t});
    row("user name attribute in capitals", "<users><user NAME=\"" + bob + "\"/></users>",
        {QStringLiteral("users")}, {QString()});
    // The presets element closes the parameters of a user: syncReplies stands before it and is
    // read, windowOnTop stands behind it and keeps false. A Preset outside that element but still
    // inside the user is taken all the same, which gives 1,2 and then 3.
    row("parameters after the presets are not read",
        "<users><user name=\"" + bob + "\">" + param("syncReplies", "7") +
            "<Presets><Preset name=\"" + b64(QStringLiteral("1,2")) + "\"/></Presets>" +
            param("windowOnTop", "true") + "<Preset name=\"" + b64(QStringLiteral("3")) +
            "\"/></user></users>",
        {QStringLiteral("user0.syncReplies"), QStringLiteral("user0.windowOnTop"),
         QStringLiteral("user0.presets")},
        {QStringLiteral("7"), f, QStringLiteral("1,2|3")});
    // One bad number costs only its own field; the height behind it is still read.
    row("width not a number, reading goes on",
        general(param("width", "abc") + param("height", "500")), {width, height},
        {QStringLiteral("600"), QStringLiteral("500")});
    row("width with trailing letters", general(param("width", "12abc")), {width},
        {QStringLiteral("600")});
    row("width empty", general(param("width", "")), {width}, {QStringLiteral("600")});
    row("width without value", general("<parameter key=\"width\"/>"), {width},
        {QStringLiteral("600")});
    // A negative width is refused, whereas the next row shows that 0 is accepted for the height.
    row("width below zero", general(param("width", "-5")), {width}, {QStringLiteral("600")});
    row("width and height numbers", general(param("width", "800") + param("height", "0")),
        {width, height}, {QStringLiteral("800"), QStringLiteral("0")});
    row("syncReplies not a number, reading goes on",
        "<users><user name=\"" + bob + "\">" + param("syncReplies", "often") +
            param("windowOnTop", "true") + "</user></users>",
        {QStringLiteral("user0.syncReplies"), QStringLiteral("user0.windowOnTop")},
        {QStringLiteral("3"), t});
    // No lower bound here, unlike the width: the negative number is taken as it stands.
    row("syncReplies below zero",
        "<users><user name=\"" + bob + "\">" + param("syncReplies", "-2") + "</user></users>",
        {QStringLiteral("user0.syncReplies")}, {QStringLiteral("-2")});
    // The stray element is not closed, so the first section ends with a mismatch. The value before
    // it counts, and the section after it is read as well.
    row("not well-formed: what comes before and behind the damage is read",
        general(param("sound", "false") + "<oops>") + general(param("width", "800")),
        {sound, width}, {f, QStringLiteral("800")});
    // Without a user around it a preset has no owner, and no user is made up for it.
    row("preset outside a user", "<Presets><Preset name=\"" + bob + "\"/></Presets>",
        {QStringLiteral("users")}, {QString()});
}

void TestOvikSettings::readingRules()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, probes);
    QFETCH(QStringList, expected);
    QVERIFY(writeFile(filePath(), settingsDocument(body)));
    const auto settings = open();
    QStringList actual;
    for (const QString &what : probes)
        actual << probe(*settings, what);
    // All probes are compared in one go, so a row with several checks them as a set.
    QCOMPARE(actual, expected);
}

void TestOvikSettings::selectUserIgnoresCase()
{
    auto settings = open();
    QCOMPARE(settings->SelectUser(QString()), nullptr);
    QCOMPARE(settings->currentUser(), nullptr);
    QCOMPARE(settings->generalSettings.user, QString());

    UserSettings *bob = settings->SelectUser(QStringLiteral("bob"));
    QVERIFY(bob);
    QCOMPARE(bob->name, QStringLiteral("bob"));
    QCOMPARE(*bob, UserSettings(QStringLiteral("bob")));
    // The same record comes back, not a copy under the new spelling; the name keeps the form in
    // which it was first entered.
    QCOMPARE(settings->SelectUser(QStringLiteral("Bob")), bob);
    QCOMPARE(settings->users().size(), 1);
    QCOMPARE(settings->currentUser(), bob);
    QCOMPARE(settings->generalSettings.user, QStringLiteral("bob"));

    // An empty name changes nothing.
    QCOMPARE(settings->SelectUser(QString()), nullptr);
    QCOMPARE(settings->currentUser(), bob);
    QCOMPARE(settings->generalSettings.user, QStringLiteral("bob"));

    QCOMPARE(settings->FindUser(QStringLiteral("BOB")), bob);
    QCOMPARE(settings->FindUser(QStringLiteral("carol")), nullptr);
    QCOMPARE(settings->FindUser(QString()), nullptr);
    QCOMPARE(settings->users().size(), 1);
}

void TestOvikSettings::emptyAndDuplicateNames()
{
    // Three entries: one without a name, then ann and Ann, which differ only in case.
    QVERIFY(
        writeFile(filePath(), settingsDocument("<users><user/><user name=\"" +
                                               b64(QStringLiteral("ann")) + "\"/><user name=\"" +
                                               b64(QStringLiteral("Ann")) + "\"/></users>")));
    auto settings = open();
    QCOMPARE(userNames(*settings), QStringLiteral("|ann|Ann"));
    // The nameless entry exists but cannot be reached by its empty name, as an empty name stands
    // for no user.
    QCOMPARE(settings->FindUser(QString()), nullptr);
    QCOMPARE(settings->SelectUser(QString()), nullptr);
    // Index 1 is ann, behind the nameless entry. Any spelling leads to this first match, even Ann,
    // which the entry after it matches exactly.
    const UserSettings *first = settings->users().recordAt(1);
    QCOMPARE(settings->FindUser(QStringLiteral("Ann")), first);
    QCOMPARE(settings->SelectUser(QStringLiteral("ANN")), first);
    QCOMPARE(settings->generalSettings.user, QStringLiteral("ann"));
    QCOMPARE(settings->users().size(), 3);
}

void TestOvikSettings::sortedMode()
{
    QByteArray users;
    for (const char *name : {"carol", "Alice", "bob"})
        users += "<user name=\"" + b64(QString::fromLatin1(name)) + "\"/>";
    QVERIFY(writeFile(filePath(), settingsDocument("<users>" + users + "</users>")));
    auto settings = open();
    QCOMPARE(userNames(*settings), QStringLiteral("carol|Alice|bob"));
    // As long as the list is unsorted, a new user goes to the end.
    settings->SelectUser(QStringLiteral("dave"));
    QCOMPARE(userNames(*settings), QStringLiteral("carol|Alice|bob|dave"));
    QVERIFY(!settings->usersSorted());

    settings->sortUsers();
    QVERIFY(settings->usersSorted());
    QCOMPARE(userNames(*settings), QStringLiteral("Alice|bob|carol|dave"));
    // After sortUsers() a new user is put in its place at once. The order ignores case: by
    // character codes Zed would stand before aaron, here it is last.
    settings->SelectUser(QStringLiteral("Bea"));
    settings->SelectUser(QStringLiteral("aaron"));
    settings->SelectUser(QStringLiteral("Zed"));
    QCOMPARE(userNames(*settings), QStringLiteral("aaron|Alice|Bea|bob|carol|dave|Zed"));
    QCOMPARE(settings->FindUser(QStringLiteral("BEA"))->name, QStringLiteral("Bea"));

    QVERIFY(settings->Save());
    // The file has no other order than that of its entries, so the sorted list must have been
    // written as it was shown.
    QCOMPARE(userNames(*open()), QStringLiteral("aaron|Alice|Bea|bob|carol|dave|Zed"));
}

void TestOvikSettings::failedWriteKeepsOldFile()
{
    auto settings = open();
    QVERIFY(settings->Save());
    const QByteArray before = readFile(filePath());
    settings->generalSettings.width = 1234;
    // 4000 characters become 5336 in Base64, far above the limit set below, so the write cannot
    // finish.
    settings->SelectUser(QStringLiteral("bob"))->message = QString(4000, QLatin1Char('x'));

    // Files may not grow beyond a few bytes while saving: the write fails half-way.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    tight.rlim_cur = 256;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead. That is why the signal is dealt with before the limit is set,
    // and restored after the limit is lifted.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is only noted here. A failed check leaves the function at once, and the tight
    // limit would then stay in force for the tests that follow.
    const bool written = settings->Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(readFile(filePath()), before);
    // No half-written helper file may be left beside the old one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{OvikSettings::fileName()});
}

void TestOvikSettings::directoryInPlaceOfFile()
{
    // A directory under the name of the settings file can be neither read as a file nor replaced
    // by one. The settings then start with defaults, Save() reports failure, and the content of
    // the directory stays.
    QVERIFY(QDir(m_dir->path()).mkdir(OvikSettings::fileName()));
    QVERIFY(writeFile(filePath() + QStringLiteral("/inside"), "kept"));
    auto settings = open();
    QCOMPARE(settings->generalSettings.width, 600);
    QVERIFY(!settings->Save());
    QCOMPARE(readFile(filePath() + QStringLiteral("/inside")), QByteArray("kept"));
}

void TestOvikSettings::passwordsGoToTheStoreOnly()
{
    auto settings = open();
    settings->proxySettings.password = QStringLiteral("proxy-pw");
    UserSettings *ana = settings->SelectUser(QStringLiteral("ana"));
    ana->password = QStringLiteral("ana-pw");
    ana->savePassword = true;
    UserSettings *bob = settings->SelectUser(QStringLiteral("bob"));
    bob->password = QStringLiteral("bob-pw");
    // An entry from a time when bob still saved his password. He no longer does, so the save has
    // to delete it.
    m_store.entries.insert(QStringLiteral("user/bob"), QStringLiteral("old bob-pw"));
    QVERIFY(settings->Save());

    const QByteArray file = readFile(filePath());
    // One password attribute each for the proxy, ana and bob, all of them empty: the attribute
    // remains in the format, its content does not.
    QCOMPARE(file.count("key=\"password\" value=\"\""), 3);
    for (const char *secret : {"proxy-pw", "ana-pw", "bob-pw"}) {
        QVERIFY(!file.contains(secret));
        // The file holds texts in Base64, so a password that leaked would most likely stand there
        // in that form.
        QVERIFY(!file.contains(b64(QString::fromLatin1(secret))));
    }
    // Comparing the whole map also proves that the old entry of bob is gone and that nothing else
    // was added.
    QCOMPARE(m_store.entries,
             (QMap<QString, QString>{{QStringLiteral("proxy"), QStringLiteral("proxy-pw")},
                                     {QStringLiteral("user/ana"), QStringLiteral("ana-pw")}}));

    const auto reread = open();
    QCOMPARE(reread->proxySettings.password, QStringLiteral("proxy-pw"));
    QCOMPARE(reread->FindUser(QStringLiteral("ana"))->password, QStringLiteral("ana-pw"));
    QCOMPARE(reread->FindUser(QStringLiteral("bob"))->password, QString());

    // Emptied proxy password: its entry goes.
    reread->proxySettings.password.clear();
    QVERIFY(reread->Save());
    QVERIFY(!m_store.entries.contains(QStringLiteral("proxy")));
}

void TestOvikSettings::passwordFromFileMovesToStore()
{
    // A file that still holds passwords itself, in Base64 through the code page.
    const QByteArray body = "<proxy>"
                            "<parameter key=\"password\" value=\"" +
                            b64(QStringLiteral("pröxy")) + "\"/></proxy><users><user name=\"" +
                            b64(QStringLiteral("ana")) +
                            "\"><parameter key=\"savePassword\" value=\"true\"/>"
                            "<parameter key=\"password\" value=\"" +
                            b64(QStringLiteral("änä")) + "\"/></user></users>";
    QVERIFY(writeFile(filePath(), settingsDocument(body)));
    // The store knows an older password for the same user. The one in the file wins and replaces
    // it at the next save.
    m_store.entries.insert(QStringLiteral("user/ana"), QStringLiteral("older"));

    auto settings = open();
    QCOMPARE(settings->proxySettings.password, QStringLiteral("pröxy"));
    QCOMPARE(settings->SelectUser(QStringLiteral("ana"))->password, QStringLiteral("änä"));
    QVERIFY(settings->Save());
    QVERIFY(!readFile(filePath()).contains(b64(QStringLiteral("änä"))));
    QCOMPARE(m_store.entries.value(QStringLiteral("user/ana")), QStringLiteral("änä"));
    QCOMPARE(m_store.entries.value(QStringLiteral("proxy")), QStringLiteral("pröxy"));
}

void TestOvikSettings::noStoreKeepsNoPassword()
{
    const QByteArray body = "<proxy><parameter key=\"auth\" value=\"true\"/></proxy>"
                            "<users><user name=\"" +
                            b64(QStringLiteral("ana")) +
                            "\"><parameter key=\"savePassword\" value=\"true\"/>"
                            "<parameter key=\"password\" value=\"" +
                            b64(QStringLiteral("ana-pw")) + "\"/></user></users>";
    m_store.available = false;

    // Two ways to be without a store: one that reports itself unavailable, and none at all. The
    // casts give both list elements the same type, which the loop needs.
    for (PasswordStore *store :
         {static_cast<PasswordStore *>(&m_store), static_cast<PasswordStore *>(nullptr)}) {
        // Written anew for each round, because the save at the end of the first one empties the
        // password in the file.
        QVERIFY(writeFile(filePath(), settingsDocument(body)));
        auto settings = std::make_unique<OvikSettings>(m_dir->path(), westernEurope, store, false);
        QVERIFY(!settings->passwordStoreAvailable());
        QVERIFY(!settings->passwordStoreError().isEmpty());
        QVERIFY(settings->takePasswordStoreWarning());
        // Taking the warning clears it, so the user is told once.
        QVERIFY(!settings->takePasswordStoreWarning());
        // This run still has the password that the file held.
        UserSettings *ana = settings->SelectUser(QStringLiteral("ana"));
        QCOMPARE(ana->password, QStringLiteral("ana-pw"));
        settings->proxySettings.password = QStringLiteral("proxy-pw");

        // The save itself succeeds and loses only the passwords: the choice is to forget them and
        // warn again, rather than to put them into the file.
        QVERIFY(settings->Save());
        const QByteArray file = readFile(filePath());
        // One for the proxy and one for ana, the only user.
        QCOMPARE(file.count("key=\"password\" value=\"\""), 2);
        QVERIFY(!file.contains(b64(QStringLiteral("ana-pw"))));
        QVERIFY(!file.contains(b64(QStringLiteral("proxy-pw"))));
        QVERIFY(settings->takePasswordStoreWarning());
    }
    QVERIFY(m_store.entries.isEmpty());
    // The log notes each call as a text that begins with its kind, so the joined log shows that no
    // write was even tried.
    QVERIFY(!m_store.calls.join(QLatin1Char(' ')).contains(QLatin1String("write")));
}

// The store came up only after start: entries that could not be read are not
// overwritten with the empty passwords that this run holds.
void TestOvikSettings::storeMissingAtStartTouchesNoEntryItCouldNotRead()
{
    QVERIFY(
        writeFile(filePath(), settingsDocument("<users><user name=\"" + b64(QStringLiteral("ana")) +
                                               "\"><parameter key=\"savePassword\" value=\"true\"/>"
                                               "</user></users>")));
    m_store.entries.insert(QStringLiteral("proxy"), QStringLiteral("proxy-pw"));
    m_store.entries.insert(QStringLiteral("user/ana"), QStringLiteral("ana-pw"));
    m_store.available = false;
    auto settings = open();
    // The record says that a password is saved, but it could not be read. An empty password here
    // therefore means unknown and not deleted.
    QCOMPARE(settings->FindUser(QStringLiteral("ana"))->password, QString());
    QVERIFY(settings->takePasswordStoreWarning());

    m_store.available = true;
    // A change that makes the save use the store: bob does not save his password, so his entry is
    // to be removed.
    settings->SelectUser(QStringLiteral("bob"))->password = QStringLiteral("bob-pw");
    QVERIFY(settings->Save());
    QVERIFY(settings->passwordStoreAvailable());
    QCOMPARE(m_store.entries.value(QStringLiteral("proxy")), QStringLiteral("proxy-pw"));
    QCOMPARE(m_store.entries.value(QStringLiteral("user/ana")), QStringLiteral("ana-pw"));
    // Shows that the store was in use during this save. Without it the two checks above would also
    // pass if Save() had not touched the store at all.
    QVERIFY(m_store.calls.contains(QStringLiteral("remove:user/bob")));
}

void TestOvikSettings::refusedWriteWarns()
{
    auto settings = open();
    QVERIFY(!settings->takePasswordStoreWarning());
    UserSettings *ana = settings->SelectUser(QStringLiteral("ana"));
    ana->savePassword = true;
    ana->password = QStringLiteral("ana-pw");
    m_store.failWrites = true;
    // A refused password does not make the save fail, as the file was written; the refusal is
    // reported through the warning and the error text.
    QVERIFY(settings->Save());
    QVERIFY(settings->takePasswordStoreWarning());
    QCOMPARE(settings->passwordStoreError(), QStringLiteral("Writes refused."));
    QVERIFY(!readFile(filePath()).contains(b64(QStringLiteral("ana-pw"))));
}

// The columns are the bytes to insert, the place to insert them, and what drafts() has to give
// afterwards. An invalid byte, a NUL and a stray bracket between two users must cost nothing at
// all.
void TestOvikSettings::damagedFileKeepsEveryUser_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("users");
    const QString all = QStringLiteral("ana=draft of ana/preset of ana|bob=draft of bob/preset of "
                                       "bob|cy=draft of cy/preset of cy");
    QTest::newRow("0xFF before the second user") << QByteArray("\xff") << "bob" << all;
    // Built with a length, because a literal would end at its NUL and come out empty.
    QTest::newRow("NUL before the second user") << QByteArray(1, '\0') << "bob" << all;
    QTest::newRow("stray < before the second user") << QByteArray("<") << "bob" << all;
    // Only the message that holds the bad byte is lost; bob keeps his preset, and the users around
    // him stay whole.
    QTest::newRow("0xFF inside the second user's message")
        << QByteArray("\xff") << "message-of-bob"
        << QStringLiteral("ana=draft of ana/preset of ana|bob=/preset of bob|cy=draft of cy/preset "
                          "of cy");
    // The file ends shortly behind the opening tag of cy, so the name is known but neither the
    // message nor the preset.
    QTest::newRow("cut inside the third user")
        << QByteArray() << "cut-in-cy"
        << QStringLiteral("ana=draft of ana/preset of ana|bob=draft of bob/preset of bob|cy=/");
}

void TestOvikSettings::damagedFileKeepsEveryUser()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, where);
    QFETCH(QString, users);
    QByteArray bytes = threeUsers();
    const QByteArray bob = "<user name=\"" + b64(QStringLiteral("bob")) + "\">";
    const QByteArray cy = "<user name=\"" + b64(QStringLiteral("cy")) + "\">";
    if (where == QLatin1String("bob")) {
        bytes.insert(bytes.indexOf(bob), damage);
    } else if (where == QLatin1String("message-of-bob")) {
        // The search starts at bob, or it would find the message of ana. The text searched for is
        // 17 characters long, so an offset of 18 puts the byte behind the first character of the
        // value.
        const qsizetype message = bytes.indexOf("\"message\" value=\"", bytes.indexOf(bob));
        bytes.insert(message + 18, damage);
    } else {
        // Cuts 40 bytes behind the opening tag, in the middle of the parameters.
        bytes.truncate(bytes.indexOf(cy) + cy.size() + 40);
    }
    QVERIFY(writeFile(filePath(), bytes));

    auto settings = open();
    QCOMPARE(drafts(*settings), users);
    // The damaged file is kept whole; what was read is the file now, and stays it
    // after the next save.
    QCOMPARE(keptCopy(), bytes);
    const QByteArray rewritten = readFile(filePath());
    // Opening alone has already replaced the damaged file by a complete one, before any save.
    QVERIFY(rewritten.endsWith("</settings>\r\n"));
    QVERIFY(settings->Save());
    // The repaired file has to be stable: saving the same state again gives the same bytes.
    QCOMPARE(readFile(filePath()), rewritten);
    QCOMPARE(keptCopy(), bytes);
    QCOMPARE(drafts(*open()), users);
    // Opening the repaired file again finds no damage, so no second copy is put aside.
    QCOMPARE(keptCopies().size(), 1);
}

void TestOvikSettings::damageIsToldOnceThereIsAFeedback()
{
    QByteArray bytes = threeUsers();
    bytes.insert(bytes.indexOf("<users>"), "\xff");
    QVERIFY(writeFile(filePath(), bytes));
    auto settings = open();
    // Lets the event loop run while nobody listens; the message about the damage must wait and not
    // get lost.
    QTest::qWait(10);
    RecordingUserFeedback feedback;
    settings->setFeedback(&feedback);
    QTRY_COMPARE(feedback.notices.size(), 1);
    // The message has to name the kept copy, with the separators of the platform, so that the user
    // can find it.
    QVERIFY2(feedback.notices.at(0).contains(QDir::toNativeSeparators(settings->damagedCopy())),
             qPrintable(feedback.notices.at(0)));
    // Taking the feedback away and setting it again must not repeat a message already told.
    settings->setFeedback(nullptr);
    settings->setFeedback(&feedback);
    QTest::qWait(10);
    QCOMPARE(feedback.notices.size(), 1);
    // The feedback was created after the settings and is destroyed before them, so the settings
    // must let go of it first.
    settings->setFeedback(nullptr);
}

void TestOvikSettings::unreadableFileIsKeptNotWrittenOver()
{
    // Permission bits do not stop root from reading, so the case cannot be produced there.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    const QByteArray bytes = threeUsers();
    // No permissions at all: the file exists with good content but cannot be opened.
    QVERIFY(QFile::setPermissions(filePath(), QFileDevice::Permissions()));
    {
        auto settings = open();
        QVERIFY(settings->users().isEmpty());
        QVERIFY(settings->Save());
    }
    const QString kept = m_dir->filePath(keptCopies().value(0));
    // The copy has to be made readable before its bytes can be compared. They must be the original
    // ones, since the save wrote a new file and not into the old one.
    QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readFile(kept), bytes);
}

void TestOvikSettings::linkedFileIsNotFollowed()
{
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere"));
    const QByteArray bytes = threeUsers();
    // The target holds a valid file with three users, so an empty user list below can only mean
    // that the link was not followed.
    QVERIFY(writeFile(target, bytes));
    QVERIFY(QFile::remove(filePath()));
    QVERIFY(QFile::link(target, filePath()));
    {
        auto settings = open();
        // Nothing is read through the link; the link is kept aside.
        QVERIFY(settings->users().isEmpty());
        QVERIFY(settings->Save());
    }
    QCOMPARE(readFile(target), bytes);
    QVERIFY(!QFileInfo(filePath()).isSymLink());
    // The link itself was moved aside, still pointing to its target, and an ordinary file stands
    // in its place.
    QCOMPARE(QFileInfo(m_dir->filePath(keptCopies().value(0))).symLinkTarget(), target);
    // A link made while the program runs is not written through either.
    auto settings = open();
    QVERIFY(QFile::remove(filePath()));
    QVERIFY(QFile::link(target, filePath()));
    // The save replaces the link by a file. Writing through it would have changed the target,
    // which is compared next.
    QVERIFY(settings->Save());
    QCOMPARE(readFile(target), bytes);
    QVERIFY(!QFileInfo(filePath()).isSymLink());
}

QTEST_GUILESS_MAIN(TestOvikSettings)

// Without a saved password in the file the store is not asked at start (it may be a
// service that has to be started first); the first question about it, the
// connection dialog or the first save asks it, and finds what it keeps.
void TestOvikSettings::storeAskedOnlyOnceNeeded_data()
{
    // What makes the program need the store: a question about its availability, the connection
    // dialog or a save.
    QTest::addColumn<QString>("need");
    QTest::newRow("availability") << QStringLiteral("available");
    QTest::newRow("connection dialog") << QStringLiteral("dialog");
    QTest::newRow("save") << QStringLiteral("save");
}

void TestOvikSettings::storeAskedOnlyOnceNeeded()
{
    QFETCH(QString, need);
    m_store.entries.insert(QStringLiteral("proxy"), QStringLiteral("proxy-secret"));
    QVERIFY(open()->Save()); // the file of an earlier run, with nothing saved
    // The save above has used the store too. Clearing the log leaves only the calls of the object
    // opened next.
    m_store.calls.clear();
    auto settings = open();
    // An empty log is the point of the test: opening the file of an earlier run makes no call.
    // Until the store is asked, the proxy password counts as empty and there is no warning.
    QCOMPARE(m_store.calls, QStringList());
    QCOMPARE(settings->proxySettings.password, QString());
    QVERIFY(!settings->takePasswordStoreWarning());

    if (need == QLatin1String("available"))
        QVERIFY(settings->passwordStoreAvailable());
    else if (need == QLatin1String("dialog"))
        settings->loadDeferredPasswords();
    else
        QVERIFY(settings->Save());
    QVERIFY(m_store.calls.contains(QStringLiteral("read:proxy")));
    QCOMPARE(settings->proxySettings.password, QStringLiteral("proxy-secret"));
    // Asked once, kept afterwards.
    const qsizetype reads = m_store.calls.count(QStringLiteral("read:proxy"));
    settings->loadDeferredPasswords();
    QVERIFY(settings->passwordStoreAvailable());
    QCOMPARE(m_store.calls.count(QStringLiteral("read:proxy")), reads);
    // The entry it did not change is still there.
    QCOMPARE(m_store.entries.value(QStringLiteral("proxy")), QStringLiteral("proxy-secret"));
}

#include "tst_oviksettings.moc"
