// The sandbox's pure rules, without a server: message parts as the client counts
// them, the wire's Base64, id lists, the command body, windows-1252, versions and
// the command line.

#include "base64.h"
#include "commandfields.h"
#include "idlist.h"
#include "messagecounter.h"
#include "options.h"
#include "versioncompare.h"
#include "windows1252.h"

#include <QTest>

#include <string>

namespace {

// Passing the size explicitly keeps zero bytes inside the text; building from the pointer alone
// would stop at the first one.
QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The inverse of bytes(), also by explicit length. The rules under test take std::string, while
// the test rows hold QByteArray.
std::string str(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// Runs each rule as a table. Qt Test calls a _data function first and then the function of the
// same name once per row, where QFETCH reads the columns by name. The type given to QFETCH must
// match the one in addColumn, so a changed column has to be changed in both places. The rules are
// plain functions over strings, so no state passes from one row to the next, and a new case is
// usually just a new row.
class TestSandboxRules : public QObject
{
    Q_OBJECT
private slots:
    void messageParts_data();
    void messageParts();
    void base64Decode_data();
    void base64Decode();
    void base64RoundTrip();
    void idList_data();
    void idList();
    void commandBody_data();
    void commandBody();
    void windows1252_data();
    void windows1252();
    void newerVersion_data();
    void newerVersion();
    void commandLine_data();
    void commandLine();
    void replySubcommand();
};

// The rows fit a cost of name length plus 2, counted once per message. Plain text then has 160
// characters for one part and 153 per part beyond that: 148 + 12 = 160 gives one part, 149 + 12 =
// 161 gives two. Text with a character outside the plain set has 70 for one part.
void TestSandboxRules::messageParts_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("parts");

    // The counter's edge cases: a 10-character name costs 12.
    QTest::newRow("148 plain, name 10") << QByteArray(148, 'a') << 10 << 148 << 1;
    QTest::newRow("149 plain, name 10") << QByteArray(149, 'a') << 10 << 149 << 2;
    QTest::newRow("153 plain, name 10") << QByteArray(153, 'a') << 10 << 153 << 2;
    // An empty name still costs 2: 158 + 2 = 160 just fits, and one more character does not.
    QTest::newRow("empty name 158") << QByteArray(158, 'a') << 0 << 158 << 1;
    QTest::newRow("empty name 159") << QByteArray(159, 'a') << 0 << 159 << 2;
    // With a 4-character name the cost is 6. 301 + 6 = 307 exceeds 2 × 153 = 306 and needs a third
    // part, while the 300 of the next row hits 306 exactly.
    QTest::newRow("three parts") << QByteArray(301, 'a') << 4 << 301 << 3;
    QTest::newRow("just two parts") << QByteArray(300, 'a') << 4 << 300 << 2;
    QTest::newRow("crlf counts two") << QByteArray("a\r\nb") << 4 << 4 << 1;
    // \xc3\xa9 is two bytes but one character, so the count is 64, and 64 + 6 = 70 just fits. The
    // next row makes 71 and spills over.
    QTest::newRow("unicode 64 one part") << QByteArray(63, 'a') + "\xc3\xa9" << 4 << 64 << 1;
    QTest::newRow("unicode 65 two parts") << QByteArray(64, 'a') + "\xc3\xa9" << 4 << 65 << 2;
    // A single euro sign at the end moves the whole text to the smaller limits: 101 + 6 = 107
    // would fit one plain part but needs two here.
    QTest::newRow("last char switches limits")
        << QByteArray(100, 'a') + "\xe2\x82\xac" << 4 << 101 << 2;
    // Characters are counted in UTF-16 units, so a code point above U+FFFF counts as a surrogate
    // pair.
    QTest::newRow("astral counts two") << QByteArray("\xf0\x9f\x98\x80") << 0 << 2 << 1;
    QTest::newRow("empty text") << QByteArray() << 0 << 0 << 1;
}

void TestSandboxRules::messageParts()
{
    QFETCH(QByteArray, utf8);
    QFETCH(int, nameLength);
    QFETCH(int, characters);
    QFETCH(int, parts);
    const MessageSize size = messageSize(str(utf8), nameLength);
    QCOMPARE(size.characters, characters);
    QCOMPARE(size.parts, parts);
}

// The decoder is strict: it wants complete groups of four, padding only at the end and the
// standard alphabet. It does not skip blanks or accept near variants.
void TestSandboxRules::base64Decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("decoded");

    // Empty text is valid and decodes to nothing, which differs from a failed decode.
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
    QTest::newRow("demo") << QByteArray("ZGVtbw==") << true << QByteArray("demo");
    QTest::newRow("one pad") << QByteArray("YWI=") << true << QByteArray("ab");
    // The sextets 62, 63 and 60 are 111110 111111 111100, which regroup into the bytes fb and ff.
    QTest::newRow("plus slash") << QByteArray("+/8=") << true << QByteArray("\xfb\xff");
    QTest::newRow("no padding") << QByteArray("ZGVtbw") << false << QByteArray();
    QTest::newRow("pad in middle") << QByteArray("ZG=tbw==") << false << QByteArray();
    // A single character carries six bits, too few for one byte, so no valid group ends in three
    // pads.
    QTest::newRow("three pads") << QByteArray("Z===") << false << QByteArray();
    QTest::newRow("blank") << QByteArray("ZGVt bw==") << false << QByteArray();
    // This is "+/8=" with its percent-escapes still in place; the decoder does not undo them.
    QTest::newRow("percent-encoded") << QByteArray("%2B%2F8%3D") << false << QByteArray();
    QTest::newRow("url alphabet") << QByteArray("-_8=") << false << QByteArray();
}

void TestSandboxRules::base64Decode()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, decoded);
    const std::optional<std::string> result = decodeBase64(str(text));
    // On a mismatch QCOMPARE returns, so result holds a value whenever the dereference below is
    // reached.
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(bytes(*result), decoded);
}

void TestSandboxRules::base64RoundTrip()
{
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    // Lengths 0 to 9 cover each remainder modulo 3, and with it no pad, one pad and two pads.
    for (std::size_t length = 0; length < 10; ++length) {
        // The slice always ends at byte 249; length 3, for example, takes 247, 248 and 249. These
        // high bytes would expose sign extension when char is signed.
        const std::string piece = all.substr(250 - length, length);
        // Qt's own encoder serves as the independent reference, so an error shared by our encoder
        // and decoder cannot hide in the round trip.
        QCOMPARE(bytes(encodeBase64(piece)), bytes(piece).toBase64());
        // A failed decode turns into "x", which equals none of the pieces, as they are empty or
        // made of bytes from 241 to 249.
        QCOMPARE(decodeBase64(encodeBase64(piece)).value_or("x"), piece);
    }
}

// Ids are decimal numbers separated by commas, with one optional comma at the end. One bad item
// makes the whole list malformed; the good ones are not kept.
void TestSandboxRules::idList_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<qint64>>("ids"); // empty: malformed

    QTest::newRow("single") << QByteArray("5") << QList<qint64>{5};
    QTest::newRow("list form") << QByteArray("5,9,") << QList<qint64>{5, 9};
    QTest::newRow("recipients form") << QByteArray("4,17,9") << QList<qint64>{4, 17, 9};
    QTest::newRow("zero") << QByteArray("0") << QList<qint64>{0};
    QTest::newRow("empty") << QByteArray() << QList<qint64>{};
    QTest::newRow("comma only") << QByteArray(",") << QList<qint64>{};
    QTest::newRow("empty item") << QByteArray("5,,9") << QList<qint64>{};
    QTest::newRow("leading comma") << QByteArray(",5") << QList<qint64>{};
    QTest::newRow("two trailing") << QByteArray("5,,") << QList<qint64>{};
    QTest::newRow("negative") << QByteArray("-5") << QList<qint64>{};
    QTest::newRow("letters") << QByteArray("5a,") << QList<qint64>{};
    QTest::newRow("blank") << QByteArray("5, 9") << QList<qint64>{};
    // The limit is the largest signed 32-bit value although the result type is wider. This row is
    // one above it, the next sits on it.
    QTest::newRow("above 32 bits") << QByteArray("2147483648") << QList<qint64>{};
    QTest::newRow("largest") << QByteArray("2147483647,") << QList<qint64>{2147483647};
}

void TestSandboxRules::idList()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<qint64>, ids);
    const std::optional<std::vector<long long>> parsed = parseIdList(str(text));
    // An empty expectation stands for "no value", so the parser must never report success with an
    // empty list.
    QCOMPARE(parsed.has_value(), !ids.isEmpty());
    if (parsed)
        QCOMPARE(QList<qint64>(parsed->begin(), parsed->end()), ids);
}

// A body is key=value pairs joined by &, with Base64 values whose bytes are read as windows-1252
// and handed out as UTF-8. One bad pair invalidates the whole body.
void TestSandboxRules::commandBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value"); // UTF-8

    // The key "x" is absent here. commandBody() reads a missing key as "", so this row expects an
    // empty value.
    QTest::newRow("empty body") << QByteArray() << true << QByteArray("x") << QByteArray();
    QTest::newRow("plain") << QByteArray("id=MQ==&sequence=QUJD") << true << QByteArray("sequence")
                           << QByteArray("ABC");
    QTest::newRow("empty value") << QByteArray("id=&sequence=") << true << QByteArray("id")
                                 << QByteArray("");
    // The + must not be read as a blank, as form decoding would do. "+/8=" gives the bytes fb ff,
    // which are û and ÿ and take two bytes each in UTF-8. The = at the end belongs to the value,
    // since the key stops at the first one.
    QTest::newRow("plus and slash raw")
        << QByteArray("name=+/8=") << true << QByteArray("name") << QByteArray("\xc3\xbb\xc3\xbf");
    QTest::newRow("no equals") << QByteArray("id") << false << QByteArray() << QByteArray();
    QTest::newRow("empty key") << QByteArray("=MQ==") << false << QByteArray() << QByteArray();
    // A repeated key is an error; neither the first nor the last value wins.
    QTest::newRow("twice") << QByteArray("id=MQ==&id=Mg==") << false << QByteArray()
                           << QByteArray();
    QTest::newRow("bad base64") << QByteArray("id=M") << false << QByteArray() << QByteArray();
    // If form decoding has already turned the + into a blank, the value is no longer Base64 and is
    // refused, not repaired.
    QTest::newRow("form-decoded plus")
        << QByteArray("name= /8=") << false << QByteArray() << QByteArray();
}

void TestSandboxRules::commandBody()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const CommandFields fields = CommandFields::parse(str(body));
    QCOMPARE(fields.isValid(), valid);
    // value_or makes an absent key and an empty value look the same, so this check cannot tell
    // them apart.
    if (valid && !key.isEmpty())
        QCOMPARE(bytes(fields.value(str(key)).value_or("")), value);
    // An invalid body must also say why.
    if (!valid)
        QVERIFY(!fields.error().empty());
}

// Bytes from a0 up map to the code point of the same number, as in Latin-1. The range 80 to 9f is
// where windows-1252 differs: 80 is U+20AC and 93 and 94 are curly quotes.
void TestSandboxRules::windows1252_data()
{
    QTest::addColumn<QByteArray>("cp1252");
    QTest::addColumn<QByteArray>("utf8");

    QTest::newRow("ascii") << QByteArray("Hello") << QByteArray("Hello");
    QTest::newRow("latin") << QByteArray("caf\xe9") << QByteArray("caf\xc3\xa9");
    QTest::newRow("euro") << QByteArray("\x80") << QByteArray("\xe2\x82\xac");
    QTest::newRow("quotes") << QByteArray("\x93x\x94") << QByteArray("\xe2\x80\x9cx\xe2\x80\x9d");
    // windows-1252 assigns no character to 81. It passes through as U+0081, so the conversion
    // loses no byte.
    QTest::newRow("undefined 0x81") << QByteArray("\x81") << QByteArray("\xc2\x81");
    QTest::newRow("y diaeresis") << QByteArray("\xff") << QByteArray("\xc3\xbf");
    QTest::newRow("nbsp") << QByteArray("\xa0") << QByteArray("\xc2\xa0");
}

void TestSandboxRules::windows1252()
{
    QFETCH(QByteArray, cp1252);
    QFETCH(QByteArray, utf8);
    const std::string converted = windows1252ToUtf8(str(cp1252));
    QCOMPARE(bytes(converted), utf8);
    QVERIFY(isValidUtf8(converted));
}

// Versions compare part by part as numbers, and missing parts count as 0. An empty or unreadable
// current version ranks below the candidates here, so such a client is told about an update.
void TestSandboxRules::newerVersion_data()
{
    QTest::addColumn<QByteArray>("candidate");
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<bool>("newer");

    QTest::newRow("same") << QByteArray("1.0.0.0") << QByteArray("1.0.0.0") << false;
    QTest::newRow("last part") << QByteArray("1.0.0.1") << QByteArray("1.0.0.0") << true;
    // As text, "10" would sort before "9" and the update would be missed.
    QTest::newRow("numeric not text") << QByteArray("1.0.10") << QByteArray("1.0.9") << true;
    QTest::newRow("older") << QByteArray("0.9") << QByteArray("1.0.0.0") << false;
    QTest::newRow("missing parts are 0") << QByteArray("1.0") << QByteArray("1.0.0.0") << false;
    QTest::newRow("empty client") << QByteArray("1.0") << QByteArray() << true;
    QTest::newRow("garbled client") << QByteArray("0.0.1") << QByteArray("abc") << true;
    QTest::newRow("client newer") << QByteArray("2.0") << QByteArray("3.1.0.7") << false;
}

void TestSandboxRules::newerVersion()
{
    QFETCH(QByteArray, candidate);
    QFETCH(QByteArray, current);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(str(candidate), str(current)), newer);
}

// The action travels as an int, so the column needs no metatype for the enum. In the error and
// help rows the port is just a filler, because commandLine() checks it only for Serve.
void TestSandboxRules::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("port");

    const int serve = static_cast<int>(CommandLine::Action::Serve);
    const int error = static_cast<int>(CommandLine::Action::Error);
    const int help = static_cast<int>(CommandLine::Action::Help);
    // Splits at blanks, so an argument that itself contains a blank cannot be written this way.
    const auto args = [](const char *text) {
        return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    QTest::newRow("defaults") << QStringList() << serve << 8443;
    // Port 0 is accepted as a value of its own and not replaced by the default.
    QTest::newRow("port 0") << args("--port 0 --test-control") << serve << 0;
    // One above the largest 16-bit port number.
    QTest::newRow("port too big") << args("--port 65536") << error << 0;
    QTest::newRow("port negative") << args("--port -1") << error << 0;
    QTest::newRow("port missing value") << args("--port") << error << 0;
    QTest::newRow("unknown option") << args("--colour") << error << 0;
    // --help wins even after a valid option.
    QTest::newRow("help") << args("--port 1 --help") << help << 0;
    QTest::newRow("delay") << args("--auto-reply-delay 0.5 --port 9000") << serve << 9000;
    QTest::newRow("bad delay") << args("--auto-reply-delay soon") << error << 0;
}

void TestSandboxRules::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(int, port);
    std::vector<std::string> list;
    for (const QString &arg : args)
        list.push_back(arg.toStdString());
    // The list holds only the arguments, without the program name.
    const CommandLine line = parseCommandLine(list);
    QCOMPARE(static_cast<int>(line.action), action);
    if (line.action == CommandLine::Action::Serve) {
        QCOMPARE(line.serve.port, port);
        // None of the rows names a data directory or a certificate, so both must have been filled
        // from defaults.
        QVERIFY(!line.serve.dataDir.empty());
        QVERIFY(!line.serve.certFile.empty());
    } else if (line.action == CommandLine::Action::Error) {
        QVERIFY(!line.error.empty());
    }
}

void TestSandboxRules::replySubcommand()
{
    // The words left after the options form the text, joined by single blanks: "See" and "you"
    // become "See you".
    const CommandLine line = parseCommandLine(
        {"reply", "--data", "/tmp/x", "--login", "demo", "--contact", "1001", "See", "you"});
    QCOMPARE(static_cast<int>(line.action), static_cast<int>(CommandLine::Action::Reply));
    QCOMPARE(line.reply.dataDir, std::string("/tmp/x"));
    QCOMPARE(line.reply.login, std::string("demo"));
    QCOMPARE(line.reply.contactId, 1001LL);
    QCOMPARE(line.reply.text, std::string("See you"));

    // Three refused calls: no --contact at all, a contact that is not a number, and no words for
    // the text.
    QCOMPARE(static_cast<int>(parseCommandLine({"reply", "--login", "demo", "hi"}).action),
             static_cast<int>(CommandLine::Action::Error));
    QCOMPARE(static_cast<int>(
                 parseCommandLine({"reply", "--login", "demo", "--contact", "x", "hi"}).action),
             static_cast<int>(CommandLine::Action::Error));
    QCOMPARE(
        static_cast<int>(parseCommandLine({"reply", "--login", "demo", "--contact", "1"}).action),
        static_cast<int>(CommandLine::Action::Error));
}

// The macro defines main(), so this file and any other test with such a macro must be built as
// separate executables.
QTEST_GUILESS_MAIN(TestSandboxRules)
#include "tst_sandboxrules.moc"
