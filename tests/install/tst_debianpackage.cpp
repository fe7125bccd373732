// scripts/package on the build folder: one .deb named by version and architecture, whose
// dependencies cover what Qt loads by name, which holds the program and not the sandbox,
// which lintian passes and whose program runs once unpacked.

#include "support/toolrun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Builds one package from the build folder and then looks at it from several sides. initTestCase()
// runs scripts/package into a temporary folder and leaves behind the script's captured output and
// the path of the .deb; the test functions read these and change neither. Control fields and the
// file listing are asked of dpkg-deb, and the last check extracts the archive and starts the
// program from it. Qt Test runs no test function once initTestCase() has failed, so each of them
// can count on a package being there.
class TestDebianPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void packageIsNamedByVersionAndArchitecture();
    void dependsCoverLinkedAndLoadedLibraries_data();
    void dependsCoverLinkedAndLoadedLibraries();
    void holdsTheProgramButNotTheSandbox();
    void lintianFindsNoErrors();
    void unpackedProgramTellsItsVersion();

private:
    QString field(const QString &name) const;

    // Its destructor deletes the folder with the package in it, so it has to live as long as m_deb
    // is used.
    std::unique_ptr<QTemporaryDir> m_output;
    // Kept beyond initTestCase() because later checks search what the script printed instead of
    // running its steps again.
    ToolRun m_script;
    QString m_deb;
};

void TestDebianPackage::initTestCase()
{
    m_output = std::make_unique<QTemporaryDir>();
    QVERIFY(m_output->isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to the inherited environment rather than replacing it, so that PATH still reaches the
    // script and the tools it starts.
    env.insert(QStringLiteral("OVIK_BUILD_DIR"), QStringLiteral(OVIK_BUILD_DIR));
    m_script = ToolRun::of(
        QStringLiteral(OVIK_SOURCE_DIR "/scripts/package"),
        {QStringLiteral("--no-build"), QStringLiteral("--output"), m_output->path()}, env, 800000);
    QVERIFY2(m_script.exitCode == 0, m_script.said().constData());
    const QStringList debs =
        QDir(m_output->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // With no package constFirst() would be called on an empty list, and with two the choice would
    // hang on the listing order. QCOMPARE leaves the function on a mismatch, so neither case gets
    // that far.
    QCOMPARE(debs.size(), 1);
    m_deb = m_output->filePath(debs.constFirst());
}

// A failed dpkg-deb call gives an empty string, just like an empty field. The callers look for
// non-empty text, so they fail in both cases.
QString TestDebianPackage::field(const QString &name) const
{
    const ToolRun run =
        ToolRun::of(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, name});
    return run.exitCode == 0 ? QString::fromUtf8(run.output).trimmed() : QString();
}

void TestDebianPackage::packageIsNamedByVersionAndArchitecture()
{
    const ToolRun arch =
        ToolRun::of(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(arch.exitCode, 0);
    // Version 1.2.3 on amd64 must give ovikclient_1.2.3_amd64.deb. The trimming removes the
    // newline that dpkg prints after the architecture.
    QCOMPARE(QFileInfo(m_deb).fileName(),
             QStringLiteral("ovikclient_%1_%2.deb")
                 .arg(QStringLiteral(OVIK_VERSION), QString::fromUtf8(arch.output.trimmed())));
    QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("ovikclient"));
    QCOMPARE(field(QStringLiteral("Version")), QStringLiteral(OVIK_VERSION));
    // scripts/package shows the control data it made.
    QVERIFY2(m_script.output.contains(" Depends: "), m_script.output.constData());
}

void TestDebianPackage::dependsCoverLinkedAndLoadedLibraries_data()
{
    QTest::addColumn<QString>("package");
    // Found by dpkg-shlibdeps in the program's links...
    for (const char *linked : {"libqt6core6", "libqt6widgets6", "libqt6network6", "libqt6keychain1",
                               "libexpat1", "libc6"})
        QTest::newRow(linked) << QString::fromLatin1(linked);
    // ...and named by hand for what Qt loads at run time.
    for (const char *loaded :
         {"libqt6gui6", "libqt6svg6", "libqt6multimedia6", "gstreamer1.0-plugins-base"})
        QTest::newRow(loaded) << QString::fromLatin1(loaded);
}

void TestDebianPackage::dependsCoverLinkedAndLoadedLibraries()
{
    QFETCH(QString, package);
    // An entry such as "libc6 (>= 2.36)" is cut at its first space to "libc6". Trimming comes
    // first, because the space after a comma would otherwise make that first section empty. Of
    // alternatives written "a | b" just the first name is kept.
    QStringList names;
    for (const QString &dependency : field(QStringLiteral("Depends")).split(QLatin1Char(',')))
        names << dependency.trimmed().section(QLatin1Char(' '), 0, 0);
    QVERIFY2(names.contains(package), qPrintable(names.join(QLatin1Char(' '))));
}

void TestDebianPackage::holdsTheProgramButNotTheSandbox()
{
    const ToolRun contents =
        ToolRun::of(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
    QCOMPARE(contents.exitCode, 0);
    const QString listing = QString::fromUtf8(contents.output);
    // The space before the path and the newline after it pin the whole last column, so a longer
    // path that merely contains this one does not match.
    QVERIFY2(listing.contains(QStringLiteral(" ./usr/bin/ovikclient\n")), qPrintable(listing));
    QVERIFY2(listing.contains(QStringLiteral(" ./usr/share/doc/ovikclient/copyright\n")),
             qPrintable(listing));
    // Searches the entire listing, so a folder or a document with this word in its path fails as
    // well.
    QVERIFY2(!listing.contains(QStringLiteral("sandbox")), qPrintable(listing));
    // Every entry belongs to root, whoever built the package.
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty) ==
                     QStringLiteral("root/root"),
                 qPrintable(line));
}

void TestDebianPackage::lintianFindsNoErrors()
{
    // scripts/package fails on a lintian error; this shows what lintian said.
    QVERIFY2(m_script.output.contains("lintian found no errors"), m_script.said().constData());
    // Lintian begins an error line with "E: "; the newline in the pattern keeps the same letters
    // within a message from counting.
    QVERIFY2(!m_script.said().contains("\nE: "), m_script.said().constData());
}

void TestDebianPackage::unpackedProgramTellsItsVersion()
{
    QTemporaryDir unpacked;
    // Extracting only unpacks files: no maintainer script runs and no dependency is installed, so
    // the program uses the libraries already on the machine.
    QCOMPARE(ToolRun::of(QStringLiteral("dpkg-deb"),
                         {QStringLiteral("--extract"), m_deb, unpacked.path()})
                 .exitCode,
             0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Asking for the version must work without an X server.
    env.remove(QStringLiteral("DISPLAY"));
    const ToolRun run = ToolRun::of(unpacked.filePath(QStringLiteral("usr/bin/ovikclient")),
                                    {QStringLiteral("--version")}, env, 30000);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, QByteArray("OvikClient " OVIK_VERSION "\n"));
}

// No window is opened in this process, as the program under test runs as a child, so a
// QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
