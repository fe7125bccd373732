// ovik-gifdump as a developer runs it: one PPM per composed frame, byte for byte the
// frames ImageMagick composed from the same file; nothing at all for a file that does
// not load.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the dump program as a separate process with a GIF and an output folder, then judges it by
// its exit code, its error output and the files it leaves behind. Each test works in its own
// temporary folder, which is removed when the test ends.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the exit code, or -1 if the program does not start, crashes or takes longer than 30
// seconds. The tests expect 0, 1 or 2, so -1 always fails them.
int run(const QStringList &arguments, QByteArray *errors = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(OVIK_GIFDUMP), arguments);
    if (!process.waitForFinished(30000))
        return -1;
    if (errors)
        *errors = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestGifDump : public QObject
{
    Q_OBJECT
private slots:
    void writesEveryFrame_data();
    void writesEveryFrame();
    void failedLoadWritesNothing();
    void wrongCommandLine();
};

void TestGifDump::writesEveryFrame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frames");
    QTest::newRow("disposal") << "disposal" << 7;
    QTest::newRow("interlaced") << "photo-interlaced" << 1;
}

void TestGifDump::writesEveryFrame()
{
    QFETCH(QString, name);
    QFETCH(int, frames);
    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("frames"));
    QCOMPARE(run({QStringLiteral(OVIK_TEST_DATA_DIR "/") + name + QStringLiteral(".gif"), out}), 0);
    QStringList expectedNames;
    for (int frame = 0; frame < frames; ++frame) {
        expectedNames << QStringLiteral("frame-%1.ppm").arg(frame);
        QCOMPARE(contents(out + QStringLiteral("/frame-%1.ppm").arg(frame)),
                 contents(QStringLiteral(OVIK_TEST_DATA_DIR "/%1-%2.ppm").arg(name).arg(frame)));
    }
    QDir folder(out);
    QStringList written = folder.entryList(QDir::Files, QDir::Name);
    // The folder listing is in name order, where frame-10 would come before frame-2, so the
    // expected names are sorted too. Comparing whole lists also catches surplus files.
    expectedNames.sort();
    QCOMPARE(written, expectedNames);
}

void TestGifDump::failedLoadWritesNothing()
{
    QTemporaryDir temp;
    QFile bad(temp.filePath(QStringLiteral("bad.gif")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    QByteArray data = contents(QStringLiteral(OVIK_TEST_DATA_DIR "/disposal.gif"));
    data.chop(1); // no trailer
    bad.write(data);
    // Closing flushes the data to disk before the other process reads it.
    bad.close();
    const QString out = temp.filePath(QStringLiteral("frames"));
    QByteArray errors;
    QCOMPARE(run({bad.fileName(), out}, &errors), 1);
    QVERIFY(!errors.isEmpty());
    // The folder itself must not exist either, so it may be created only after a successful load.
    QVERIFY(!QFileInfo::exists(out));
}

void TestGifDump::wrongCommandLine()
{
    QCOMPARE(run({}), 2);
    QCOMPARE(run({QStringLiteral("one")}), 2);
    QTemporaryDir temp;
    // The folder exists, which leaves the missing input as the reason for exit code 2; a file that
    // is there but does not load gives 1.
    QCOMPARE(run({temp.filePath(QStringLiteral("missing.gif")), temp.path()}), 2);
}

QTEST_GUILESS_MAIN(TestGifDump)
#include "tst_gifdump.moc"
