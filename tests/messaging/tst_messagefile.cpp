/*
 * Checks how MessageFile turns a file's bytes into text and back, and how it remembers the
 * encoding in between. The decode and encode rows call the static functions directly, while the
 * later tests go through load and save on real files in a temporary folder. A mark at the start of
 * the bytes selects UTF-8 or UTF-16; without one they are read in the code page. A successful load
 * sets the encoding that a later save on the same object writes, so the order of calls matters.
 */
#include "messaging/messagefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Encoding = MessageFile::Encoding;
// Puts the enum into Qt's meta-type system, through which addColumn and QFETCH check and pass
// column values.
Q_DECLARE_METATYPE(MessageFile::Encoding)

class TestMessageFile : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void decode_data();
    void decode();
    void encode_data();
    void encode();

    void saveUsesTheEncodingOfTheLastLoad_data();
    void saveUsesTheEncodingOfTheLastLoad();
    void failedLoadKeepsTheEncoding();
    void oversizedFileIsRefused();
    void saveIntoAMissingFolderFails();

private:
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    // The file closes when "out" goes out of scope, which flushes its buffer, so a load right
    // after this call sees all the bytes.
    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    }
    // A missing file and an empty one both give an empty array. The expected contents compared
    // with it are never empty, so a file that wasn't written still fails the test.
    QByteArray readFile(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The rows depend on this page: it has a byte for U+00E9 (E9) and none for U+0416.
    CodePage m_codePage{1252};
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and each data row, so every one starts with an
// empty folder. Replacing the pointer deletes the previous folder with its files.
void TestMessageFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMessageFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");

    const QString cafe = QStringLiteral("caf") + QChar(0x00E9);
    QTest::newRow("code page") << QByteArray("caf\xE9\r\nx") << cafe + QStringLiteral("\r\nx")
                               << Encoding::CodePage;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the "c" of "caf" is one.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "caf\xC3\xA9")
                                << cafe << Encoding::Utf8;
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 2 bytes of mark and 4 characters of 2 bytes make 10.
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE"
                                                  "c\0a\0f\0\xE9\0",
                                                  10)
                                    << cafe << Encoding::Utf16LE;
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF"
                                                  "\0c\0a\0f\0\xE9",
                                                  10)
                                    << cafe << Encoding::Utf16BE;
    // Without a mark, UTF-8 bytes are just code page characters.
    QTest::newRow("UTF-8 without mark")
        << QByteArray("caf\xC3\xA9") << QStringLiteral("caf") + QChar(0x00C3) + QChar(0x00A9)
        << Encoding::CodePage;
    QTest::newRow("LF breaks become CR LF")
        << QByteArray("a\nb\n") << QStringLiteral("a\r\nb\r\n") << Encoding::CodePage;
    // The encoding is reported even when no text follows the mark, so an empty UTF-8 file isn't
    // taken for a code page one.
    QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF") << QString() << Encoding::Utf8;
    QTest::newRow("empty") << QByteArray() << QString() << Encoding::CodePage;
}

void TestMessageFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);

    const MessageFile::Decoded decoded = MessageFile::decode(bytes, m_codePage);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.encoding, encoding);
}

void TestMessageFile::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    const QString cafe = QStringLiteral("caf") + QChar(0x00E9);
    // Each line is written with its own CR LF, so a text without a final break gains one.
    QTest::newRow("code page, one line") << cafe << Encoding::CodePage << QByteArray("caf\xE9\r\n");
    // A character the code page lacks becomes "?" and encoding carries on, so this direction can
    // lose text.
    QTest::newRow("code page lacks the character")
        << QStringLiteral("a") + QChar(0x0416) << Encoding::CodePage << QByteArray("a?\r\n");
    QTest::newRow("line breaks in any form")
        << QStringLiteral("a\nb\rc") << Encoding::CodePage << QByteArray("a\r\nb\r\nc\r\n");
    // The final break ends the line "a" and doesn't begin another. "a" and "a\r\n" give the same
    // bytes, so loading and saving again doesn't make a file grow.
    QTest::newRow("a last empty line is no line")
        << QStringLiteral("a\r\n") << Encoding::CodePage << QByteArray("a\r\n");
    // Only one empty line is dropped at the end: the text splits into a, empty, b, empty, empty,
    // and the first four are written, each with CR LF.
    QTest::newRow("empty lines inside stay")
        << QStringLiteral("a\r\n\r\nb\r\n\r\n") << Encoding::CodePage
        << QByteArray("a\r\n\r\nb\r\n\r\n");
    QTest::newRow("empty text") << QString() << Encoding::CodePage << QByteArray();
    QTest::newRow("UTF-8 with mark") << cafe << Encoding::Utf8
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "caf\xC3\xA9\r\n");
    // The 14 bytes are 2 of mark and 6 characters of 2 bytes, CR and LF included.
    QTest::newRow("UTF-16 LE with mark") << cafe << Encoding::Utf16LE
                                         << QByteArray("\xFF\xFE"
                                                       "c\0a\0f\0\xE9\0\r\0\n\0",
                                                       14);
    QTest::newRow("UTF-16 BE with mark") << cafe << Encoding::Utf16BE
                                         << QByteArray("\xFE\xFF"
                                                       "\0c\0a\0f\0\xE9\0\r\0\n",
                                                       14);
    QTest::newRow("empty text keeps the mark")
        << QString() << Encoding::Utf8 << QByteArray("\xEF\xBB\xBF");
}

void TestMessageFile::encode()
{
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, bytes);

    QCOMPARE(MessageFile::encode(text, encoding, m_codePage), bytes);
}

void TestMessageFile::saveUsesTheEncodingOfTheLastLoad_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE"
                                             "x\0",
                                             4)
                               << QByteArray("\xFF\xFE"
                                             "y\0\r\0\n\0",
                                             8);
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF"
                                         "x")
                           << QByteArray("\xEF\xBB\xBFy\r\n");
    QTest::newRow("code page") << QByteArray("x") << QByteArray("y\r\n");
}

void TestMessageFile::saveUsesTheEncodingOfTheLastLoad()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, saved);

    // One object must do both the load and the save, since it carries the encoding. The output
    // file is new, so nothing in it could supply the encoding instead.
    MessageFile file(m_codePage);
    writeFile(path("in.txt"), loaded);
    // Comparing with a filled optional fails both when the load fails and when the text differs.
    QCOMPARE(file.load(path("in.txt")), std::optional<QString>(QStringLiteral("x")));
    QVERIFY2(file.save(path("out.txt"), QStringLiteral("y")), qPrintable(file.errorString()));
    QCOMPARE(readFile(path("out.txt")), saved);
}

void TestMessageFile::failedLoadKeepsTheEncoding()
{
    MessageFile file(m_codePage);
    QCOMPARE(file.encoding(), Encoding::CodePage);
    // UTF-8 differs from the starting encoding checked above, so a failed load that reset the
    // encoding would show in the last comparison.
    writeFile(path("in.txt"), QByteArray("\xEF\xBB\xBF"
                                         "x"));
    QVERIFY(file.load(path("in.txt")));

    QVERIFY(!file.load(path("missing.txt")));
    QVERIFY(!file.errorString().isEmpty());
    QCOMPARE(file.encoding(), Encoding::Utf8);
}

void TestMessageFile::oversizedFileIsRefused()
{
    MessageFile file(m_codePage);
    // The limit itself is allowed: one byte more is refused, and exactly maxFileSize bytes load.
    writeFile(path("big.txt"), QByteArray(MessageFile::maxFileSize + 1, 'a'));
    QVERIFY(!file.load(path("big.txt")));
    QVERIFY(!file.errorString().isEmpty());

    writeFile(path("fits.txt"), QByteArray(MessageFile::maxFileSize, 'a'));
    const std::optional<QString> text = file.load(path("fits.txt"));
    QVERIFY(text);
    // Sizes can be compared directly because each "a" is one byte and one character in this code
    // page, and there are no line breaks to widen.
    QCOMPARE(text->size(), MessageFile::maxFileSize);
}

void TestMessageFile::saveIntoAMissingFolderFails()
{
    MessageFile file(m_codePage);
    // The folder was created empty for this test, so the path can't exist. Save must report that
    // through its result and errorString, not create the folders.
    QVERIFY(
        !file.save(m_dir->filePath(QStringLiteral("no/such/folder/out.txt")), QStringLiteral("y")));
    QVERIFY(!file.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestMessageFile)
#include "tst_messagefile.moc"
