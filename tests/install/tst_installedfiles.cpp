// What "cmake --install" puts on a machine: the user's files and nothing else, a desktop
// entry and AppStream metadata that the desktop's own validators accept, icons of the
// sizes their folders promise, and a program that runs from where it was installed.

#include "support/toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

// Installs the build into temporary folders with CMake and examines the tree that results.
// initTestCase() installs the Runtime component once, and the other test functions read that
// shared tree through installed(); the sandbox check makes a second install of its own. The file
// list is compared as a whole, the desktop entry, metadata and manual page go through external
// tools, and the icons are decoded by Qt. Those tools are looked up with tool() before use, and a
// missing one fails the test instead of skipping it.
class TestInstalledFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installsTheUsersFilesOnly();
    void sandboxIsAComponentOfItsOwn();
    void desktopEntryValidates();
    void desktopEntryStartsTheProgramWithItsIcon();
    void metainfoValidates();
    void metainfoNamesTheEntryAndTheVersion();
    void iconsHaveTheirFoldersSize_data();
    void iconsHaveTheirFoldersSize();
    void manualPageFormatsCleanly();
    void installedProgramTellsItsVersion();

private:
    // Takes paths without a leading slash, since QTemporaryDir::filePath() refuses absolute ones.
    // It does not check that the file exists.
    QString installed(const QString &path) const { return m_root->filePath(path); }
    static std::unique_ptr<QTemporaryDir> install(const QString &component);

    // Owns the shared tree: the folder is deleted together with this object.
    std::unique_ptr<QTemporaryDir> m_root;
};

namespace {
const QString appId = QStringLiteral(OVIK_APP_ID);

QStringList filesUnder(const QString &root)
{
    // The paths are made relative and sorted because the temporary root differs on each run and
    // QDirIterator promises no order, while callers compare whole lists. Hidden files are included
    // so that a stray one shows up; folders are not listed, so an empty one goes unnoticed.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Fails the test when a tool the check needs is missing: scripts/bootstrap installs them.
QString tool(const QString &name)
{
    const QString path = ToolRun::find(name);
    // The caller's QVERIFY would only report an empty path; the warning tells which tool it was.
    if (path.isEmpty())
        qWarning("%s is not installed (scripts/bootstrap installs it)", qPrintable(name));
    return path;
}
} // namespace

// Fills a new folder on each call and hands it to the caller, who must keep the pointer while
// using paths in it. Null stands for any failure, so callers verify the pointer before they touch
// it.
std::unique_ptr<QTemporaryDir> TestInstalledFiles::install(const QString &component)
{
    auto root = std::make_unique<QTemporaryDir>();
    if (!root->isValid())
        return nullptr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix, so /usr/bin/ovikclient lands in
    // usr/bin/ovikclient below the temporary folder. Without it the install would write to the
    // machine's own /usr.
    env.insert(QStringLiteral("DESTDIR"), root->path());
    const ToolRun run = ToolRun::of(QStringLiteral(OVIK_CMAKE),
                                    {QStringLiteral("--install"), QStringLiteral(OVIK_BUILD_DIR),
                                     QStringLiteral("--component"), component,
                                     QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                    env);
    if (run.exitCode != 0) {
        qWarning("cmake --install failed: %s", run.said().constData());
        return nullptr;
    }
    return root;
}

void TestInstalledFiles::initTestCase()
{
    m_root = install(QStringLiteral("Runtime"));
    QVERIFY(m_root);
}

void TestInstalledFiles::installsTheUsersFilesOnly()
{
    QStringList expected{
        QStringLiteral("usr/bin/ovikclient"),
        QStringLiteral("usr/share/applications/%1.desktop").arg(appId),
        QStringLiteral("usr/share/doc/ovikclient/changelog.gz"),
        QStringLiteral("usr/share/doc/ovikclient/copyright"),
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(appId),
        QStringLiteral("usr/share/man/man1/ovikclient.1.gz"),
        QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId),
    };
    // A single arg() call fills both places of %1, so 48 gives the folder 48x48; the next call
    // fills %2 with the application id.
    for (const int size : {48, 64, 128, 256})
        expected
            << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId);
    // Brought into the order filesUnder() returns. Comparing the full lists then catches an extra
    // file as well as a missing one.
    expected.sort();
    QCOMPARE(filesUnder(m_root->path()), expected);
    // The list of names says nothing about permissions, so the executable bit is checked apart.
    QVERIFY(QFileInfo(installed(QStringLiteral("usr/bin/ovikclient"))).isExecutable());
}

void TestInstalledFiles::sandboxIsAComponentOfItsOwn()
{
    // QSKIP leaves the function, so no install is tried for a component that was not built.
    if (!OVIK_HAS_SANDBOX)
        QSKIP("built without ovik-sandbox (OVIK_SANDBOX=OFF)");
    const std::unique_ptr<QTemporaryDir> root = install(QStringLiteral("Sandbox"));
    QVERIFY(root);
    QCOMPARE(filesUnder(root->path()), QStringList{QStringLiteral("usr/bin/ovik-sandbox")});
}

void TestInstalledFiles::desktopEntryValidates()
{
    const QString validator = tool(QStringLiteral("desktop-file-validate"));
    QVERIFY(!validator.isEmpty());
    const ToolRun run = ToolRun::of(
        validator, {installed(QStringLiteral("usr/share/applications/%1.desktop").arg(appId))});
    // Not even a hint.
    QVERIFY2(run.exitCode == 0 && run.said().isEmpty(), run.said().constData());
}

void TestInstalledFiles::desktopEntryStartsTheProgramWithItsIcon()
{
    // A desktop entry is read here as an INI file. A missing key gives an empty string and so
    // fails its comparison; Exec is compared in full, so even a field code such as %U after the
    // program name would fail.
    QSettings entry(installed(QStringLiteral("usr/share/applications/%1.desktop").arg(appId)),
                    QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("ovikclient"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), appId);
    QCOMPARE(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("OvikClient"));
}

void TestInstalledFiles::metainfoValidates()
{
    const QString appstream = tool(QStringLiteral("appstreamcli"));
    QVERIFY(!appstream.isEmpty());
    // With --no-net the validator does not fetch the addresses in the metadata, so the result does
    // not depend on a connection.
    const ToolRun run = ToolRun::of(
        appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                    installed(QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId))});
    QVERIFY2(run.exitCode == 0, run.said().constData());
    // Warnings do not fail the validator; they fail this test.
    QVERIFY2(!run.said().contains("\nW:") && !run.said().startsWith("W:"), run.said().constData());

    // The metadata, the desktop entry and the icons agree with one another.
    const ToolRun tree = ToolRun::of(
        appstream, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_root->path()});
    // Here the exit code alone decides; the output is not searched for warnings as it was above.
    QVERIFY2(tree.exitCode == 0, tree.said().constData());
}

void TestInstalledFiles::metainfoNamesTheEntryAndTheVersion()
{
    QFile file(installed(QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList id, launchable, releases, images;
    // Elements are gathered by name wherever they stand, whatever their parent, so a second id or
    // launchable lengthens its list and fails the comparison below.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // This is a view into the reader's data, good only until the reader moves on. The else-if
        // chain makes no further comparison once readElementText() has advanced it.
        const auto name = xml.name();
        if (name == QStringLiteral("id"))
            id << xml.readElementText();
        else if (name == QStringLiteral("launchable"))
            launchable << xml.readElementText();
        else if (name == QStringLiteral("release"))
            releases << xml.attributes().value(QStringLiteral("version")).toString();
        else if (name == QStringLiteral("image"))
            images << xml.readElementText();
    }
    // atEnd() also becomes true on a parse error, which would leave the lists half filled, so
    // errors are ruled out before the lists are compared.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, QStringList{appId});
    QCOMPARE(launchable, QStringList{appId + QStringLiteral(".desktop")});
    // Exactly one release is expected: an entry for an older version kept beside the current one
    // would fail.
    QCOMPARE(releases, QStringList{QStringLiteral(OVIK_VERSION)});
    QVERIFY(!images.isEmpty());
    // The web site publishes the screenshots kept in resources/screenshots.
    for (const QString &image : std::as_const(images)) {
        // Nothing is downloaded. Only the last part of the address counts: one ending in
        // /shots/main.png needs main.png in the source tree's screenshot folder.
        QVERIFY2(image.startsWith(QStringLiteral("https://")), qPrintable(image));
        QVERIFY2(QFile::exists(QStringLiteral(OVIK_SOURCE_DIR "/resources/screenshots/") +
                               QUrl(image).fileName()),
                 qPrintable(image));
    }
}

void TestInstalledFiles::iconsHaveTheirFoldersSize_data()
{
    QTest::addColumn<int>("size");
    // The same sizes stand in installsTheUsersFilesOnly(); a new icon size has to be added in both
    // places.
    for (const int size : {48, 64, 128, 256})
        QTest::addRow("%d", size) << size;
}

void TestInstalledFiles::iconsHaveTheirFoldersSize()
{
    QFETCH(int, size);
    const QImage icon(installed(
        QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId)));
    // An image that could not be loaded has size 0x0, so this also catches a missing or broken
    // file before pixels are read. For size 48 the points probed below are (24, 42) and (0, 0).
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, not empty: the tile fills the middle, the rounded corner leaves the edge free.
    QCOMPARE(qAlpha(icon.pixel(size / 2, size - size / 8)), 255);
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
}

void TestInstalledFiles::manualPageFormatsCleanly()
{
    const QString man = tool(QStringLiteral("man"));
    QVERIFY(!man.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the line width, so that where lines break does not depend on the terminal the test
    // runs in.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    // With -l man formats the given file instead of looking a page up by name, so a copy already
    // on the machine is not tested by mistake.
    const ToolRun run = ToolRun::of(
        man,
        {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("ascii"),
         QStringLiteral("-l"), installed(QStringLiteral("usr/share/man/man1/ovikclient.1.gz"))},
        env);
    // A formatting warning need not change the exit code, so the error output has to be empty too.
    QVERIFY2(run.exitCode == 0 && run.error.isEmpty(), run.said().constData());
    QVERIFY2(run.output.contains("ovikclient - desktop client"), run.output.constData());
    QVERIFY(run.output.contains("OvikClient " OVIK_VERSION));
}

void TestInstalledFiles::installedProgramTellsItsVersion()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    // Overrides an inherited platform such as offscreen. With xcb and no DISPLAY a GUI application
    // cannot start, so the version has to be printed before one is created.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const ToolRun run = ToolRun::of(installed(QStringLiteral("usr/bin/ovikclient")),
                                    {QStringLiteral("--version")}, env, 30000);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, QByteArray("OvikClient " OVIK_VERSION "\n"));
}

// QImage, unlike QPixmap, needs no GUI application, so a QCoreApplication is enough here.
QTEST_GUILESS_MAIN(TestInstalledFiles)
#include "tst_installedfiles.moc"
