// Running out of memory ends the program quietly with code 0 after the saver ran,
// whether the allocation that failed was Qt's or our own; core dumps are off.

#include "core/coredumps.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestEmergencyExit : public QObject
{
    Q_OBJECT
private slots:
    void outOfMemoryEndsQuietlyAfterSaving_data();
    void outOfMemoryEndsQuietlyAfterSaving();
    void noCoreDumps();
};

void TestEmergencyExit::outOfMemoryEndsQuietlyAfterSaving_data()
{
    // The word is passed to the child as its first argument and picks the kind of allocation it
    // repeats until one fails.
    QTest::addColumn<QString>("how");
    // The child limits itself to 1 GiB of address space and takes 64 MiB at a time, so it fails
    // within sixteen blocks.
    QTest::newRow("a Qt container") << QStringLiteral("qbytearray");
    QTest::newRow("operator new") << QStringLiteral("new");
}

void TestEmergencyExit::outOfMemoryEndsQuietlyAfterSaving()
{
    QFETCH(QString, how);
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than the child allows itself");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("the address sanitizer needs more address space than the child allows itself");
#endif
#endif
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("saved"));
    QProcess child;
    child.start(QStringLiteral(EMERGENCY_CHILD_BINARY), {how, marker});
    QVERIFY(child.waitForFinished(60000));
    // An abort or an uncaught std::bad_alloc would show up here as CrashExit.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The child returns 2 for wrong arguments and 3 if its event loop ends, so 0 cannot come from
    // either.
    QCOMPARE(child.exitCode(), 0);
    QFile file(marker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the saver writes the marker, so its content shows that the saver ran.
    QCOMPARE(file.readAll(), QByteArray("saved"));
    // Quietly: nothing on the terminal.
    QCOMPARE(child.readAllStandardError(), QByteArray());
}

void TestEmergencyExit::noCoreDumps()
{
    QProcess child;
    child.start(QStringLiteral(EMERGENCY_CHILD_BINARY), {QStringLiteral("coredumps")});
    QVERIFY(child.waitForFinished(10000));
    const QByteArray out = child.readAllStandardOutput().trimmed();
    // The child prints the result of forbid(), the soft core limit and the dumpable flag. Where
    // the build allows dumps, only the first number is fixed.
    if (CoreDumps::allowedByBuild())
        QCOMPARE(out.left(1), QByteArray("0"));
    else
        QCOMPARE(out, QByteArray("1 0 0"));
}

QTEST_GUILESS_MAIN(TestEmergencyExit)
#include "tst_emergencyexit.moc"
