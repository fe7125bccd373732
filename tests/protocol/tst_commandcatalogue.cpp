/*
 * Checks, without any network, how commands are turned into request bodies and how answers are cut
 * into lines. The body table calls each builder with one shared session and compares the finished
 * command's name and parameters with text put together by hand, so the order of the keys counts as
 * much as the values. The other tests take the pieces apart: the encoding of a single value, the
 * two forms of an id list, and the splitting of raw answer bytes, which is also compared with a
 * plain decode-then-split.
 */
#include "core/session.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// Gives standard Base64, in which '+', '/' and the '=' padding stay as they are. Letters beyond
// ASCII must be passed as code page bytes, not as UTF-8.
QByteArray b64(const char *text)
{
    return QByteArray(text).toBase64();
}
} // namespace

class TestCommandCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void bodies_data();
    void bodies();
    void valueEncoding_data();
    void valueEncoding();
    void idForms();
    void answerLines_data();
    void answerLines();
    void brokenUtf8StaysInItsLine();

private:
    // Made once, by whichever of bodies_data() and init() runs first, and then kept for the whole
    // run. No test may change it, since later calls of init() leave it as it is.
    std::unique_ptr<Session> m_session;
};

void TestCommandCatalogue::init()
{
    // The tables are built before init() runs, so the session is made on first use.
    if (m_session)
        return;
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    m_session->UserId = QStringLiteral("42");
    m_session->SessionSequence = QStringLiteral("ABCDEFabcdef");
    m_session->UserLogin = QStringLiteral("alice");
    m_session->AppVersion = QStringLiteral("1.0.0.0");
}

void TestCommandCatalogue::bodies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");

    init();
    const Session &s = *m_session;
    // The opening shared by commands that send both identity keys. The rows for get_country,
    // exdata and banner start with the sequence alone, and login sends the token it is given
    // instead of the session's sequence.
    const QByteArray idSeq = "id=" + b64("42") + "&sequence=" + b64("ABCDEFabcdef");
    // The tag serves twice: it names the row and is the command name that bodies() expects, so it
    // must be spelled exactly like the command.
    struct Row {
        const char *tag;
        QueueProcessorCommand command;
        QByteArray body;
    };
    // The rows also fix details that are easy to lose: booleans travel as 1 and 0, the blanks in "
    // +4755 " and "old " are kept, and a negative banner id is sent as "-1". Recipients are joined
    // as "4,17,9", while the contact and group lists keep a comma after the last id.
    const Row rows[] = {
        {"check_updates", Commands::checkUpdates(s), idSeq + "&version=" + b64("1.0.0.0")},
        {"login",
         Commands::login(s, QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("TOKEN")),
         "login=" + b64("bob") + "&password=" + b64("pw") + "&sequence=" + b64("TOKEN") +
             "&version=" + b64("1.0.0.0")},
        {"get_balance", Commands::getBalance(s), idSeq},
        {"get_country", Commands::getCountry(s), "sequence=" + b64("ABCDEFabcdef")},
        {"get_groups", Commands::getGroups(s), idSeq},
        {"get_contacts", Commands::getContacts(s), idSeq},
        {"get_replies", Commands::getReplies(s, true), idSeq + "&all=" + b64("1")},
        {"exdata", Commands::exdata(s), "sequence=" + b64("ABCDEFabcdef")},
        {"exdata_save", Commands::exdataSave(s, true, QStringLiteral(" +4755 "), false, true),
         idSeq + "&forward_replies=" + b64("1") + "&replies_number=" + b64(" +4755 ") +
             "&incoming_all=" + b64("0") + "&email_on_response=" + b64("1")},
        {"banner", Commands::banner(s, -1),
         "sequence=" + b64("ABCDEFabcdef") + "&banner_id=" + b64("-1")},
        {"send_sms", Commands::sendSms(s, {4, 17, 9}, QStringLiteral("Hi\r\nthere")),
         idSeq + "&recipients=" + b64("4,17,9") + "&from=" + b64("alice") +
             "&text=" + b64("Hi\r\nthere")},
        {"add_contact",
         Commands::addContact(s, 0, QStringLiteral("Anna"), QStringLiteral("555"), 183, true),
         idSeq + "&group_id=" + b64("0") + "&name=" + b64("Anna") + "&tel=" + b64("555") +
             "&country=" + b64("183") + "&block=" + b64("1")},
        {"edit_contact",
         Commands::editContact(s, QStringLiteral("Anna"), 3, QStringLiteral("555"), 47, false, 12),
         idSeq + "&name=" + b64("Anna") + "&group_id=" + b64("3") + "&tel=" + b64("555") +
             "&country=" + b64("47") + "&block=" + b64("0") + "&contact_id=" + b64("12")},
        {"del_contact", Commands::delContact(s, Commands::idList({4, 17, 9})),
         idSeq + "&contact_id=" + b64("4,17,9,")},
        {"add_group", Commands::addGroup(s, QStringLiteral("Friends"), 0),
         idSeq + "&group_name=" + b64("Friends") + "&parent=" + b64("0")},
        {"edit_group", Commands::editGroup(s, QStringLiteral("Work"), 5, 2),
         idSeq + "&group_name=" + b64("Work") + "&id_group=" + b64("5") + "&parent=" + b64("2")},
        {"del_group", Commands::delGroup(s, QStringLiteral("0")), idSeq + "&group_id=" + b64("0")},
        {"move_contact", Commands::moveContact(s, Commands::idList({5, 9}), 3),
         idSeq + "&contact_id=" + b64("5,9,") + "&new_group_id=" + b64("3")},
        {"move_group", Commands::moveGroup(s, Commands::idList({2}), 0),
         idSeq + "&group_id=" + b64("2,") + "&new_group_id=" + b64("0")},
        {"edit_user", Commands::editUser(s, QStringLiteral("old "), QStringLiteral("new")),
         idSeq + "&password=" + b64("old ") + "&newpsw=" + b64("new")},
    };
    for (const Row &row : rows)
        QTest::newRow(row.tag) << row.command.name << row.command.parameters << row.body;
}

void TestCommandCatalogue::bodies()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);
    // Ties the name to the row's tag; a builder that used another command's name would fail here
    // even with a correct body.
    QCOMPARE(name, QString::fromLatin1(QTest::currentDataTag()));
    QFETCH(QByteArray, expected);
    QCOMPARE(body, expected);
}

void TestCommandCatalogue::valueEncoding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("body");
    // A null string still yields the key and its '=', with nothing after it.
    QTest::newRow("empty value") << QString() << QByteArray("k=");
    // In code page 1252 these letters are the bytes FB EF FF. Their 24 bits fall into the six-bit
    // groups 62, 62, 63, 63, which Base64 writes as "++//", so the row shows that neither sign is
    // percent-escaped.
    QTest::newRow("plus and slash unescaped")
        << QStringLiteral("\u00fb\u00ef\u00ff") << QByteArray("k=++//");
    // Code page 1252 has no Cyrillic letters, so the second character becomes '?' and the value is
    // sent with that loss instead of being refused.
    QTest::newRow("outside code page")
        << QStringLiteral("a\u0416") << QByteArray("k=") + QByteArray("a?").toBase64();
    // One byte, E9, goes into the encoder and gives "6Q=="; UTF-8 would have supplied two bytes
    // and a different text.
    QTest::newRow("code page letter")
        << QStringLiteral("\u00e9") << QByteArray("k=") + QByteArray("\xe9").toBase64();
}

void TestCommandCatalogue::valueEncoding()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, body);
    QueueProcessorCommand command(QStringLiteral("x"), CodePage(1252));
    // The first parameter gets no leading '&'. The second call below shows that the separator is
    // added only once something is there already.
    AddCommandParam(command, "k", value);
    QCOMPARE(command.parameters, body);
    AddCommandParam(command, "z", QString());
    QCOMPARE(command.parameters, body + "&z=");
}

void TestCommandCatalogue::idForms()
{
    // joinIds() puts commas between the ids, idList() puts one after each id, the last included.
    // An empty list joins to an empty string.
    QCOMPARE(Commands::joinIds({4, 17, 9}), QStringLiteral("4,17,9"));
    QCOMPARE(Commands::idList({4, 17, 9}), QStringLiteral("4,17,9,"));
    QCOMPARE(Commands::joinIds({}), QString());
    // Before the first sign-in the identity keys are present with empty values.
    Session fresh;
    fresh.AppVersion = QStringLiteral("1.0.0.0");
    QCOMPARE(Commands::checkUpdates(fresh).parameters,
             QByteArray("id=&sequence=&version=") + QByteArray("1.0.0.0").toBase64());
}

void TestCommandCatalogue::answerLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("single") << QStringLiteral("E_OK") << QStringList{QStringLiteral("E_OK")};
    // A final break ends the last line and does not open a new one. With "E_OK\n\n" below, the
    // first break ends "E_OK" and the second ends an empty line, so two lines come out.
    QTest::newRow("crlf at end") << QStringLiteral("E_OK\r\n")
                                 << QStringList{QStringLiteral("E_OK")};
    // CR, LF and CR LF each count as one break; taking the pair as two would put an empty line
    // between "c" and "d".
    QTest::newRow("mixed breaks") << QStringLiteral("a\rb\nc\r\nd")
                                  << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                 QStringLiteral("c"), QStringLiteral("d")};
    QTest::newRow("inner empty line")
        << QStringLiteral("E_OK\r\n\r\nx\n")
        << QStringList{QStringLiteral("E_OK"), QString(), QStringLiteral("x")};
    QTest::newRow("two breaks at end")
        << QStringLiteral("E_OK\n\n") << QStringList{QStringLiteral("E_OK"), QString()};
    // No bytes mean no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("tabs kept") << QStringLiteral("E_OK\n1\t2\t\t")
                               << QStringList{QStringLiteral("E_OK"), QStringLiteral("1\t2\t\t")};
    // Characters of two and four bytes stand right next to the breaks, so a split that miscounted
    // bytes would damage them.
    QTest::newRow("utf-8 on both sides of a break")
        << QStringLiteral("E_OK\r\n\u00c5se\t\u0416\r\n\U0001F600")
        << QStringList{QStringLiteral("E_OK"), QStringLiteral("\u00c5se\t\u0416"),
                       QStringLiteral("\U0001F600")};
}

void TestCommandCatalogue::answerLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitAnswerLines(text.toUtf8()), lines);
}

// A cut UTF-8 sequence right before a line end is one replacement character in its
// own line, as it is when the whole answer is decoded at once.
void TestCommandCatalogue::brokenUtf8StaysInItsLine()
{
    // D0 opens a two-byte character and E2 82 are the first two bytes of a three-byte one. Neither
    // may swallow the line break that follows it.
    const QByteArray answer = QByteArrayLiteral("E_OK\r\nab\xd0\r\n\xe2\x82\nz");
    // The reference decodes first and splits afterwards. The answer must not end in a break here,
    // because split() would then add an empty last item that SplitAnswerLines() leaves out.
    const QStringList whole =
        QString::fromUtf8(answer).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QCOMPARE(SplitAnswerLines(answer), whole);
    QCOMPARE(whole.size(), 4);
    QCOMPARE(whole.at(1), QStringLiteral("ab\ufffd"));
}

QTEST_GUILESS_MAIN(TestCommandCatalogue)
#include "tst_commandcatalogue.moc"
