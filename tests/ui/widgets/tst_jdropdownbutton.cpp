/*
 * Exercises JDropDownButton, a button whose right-hand strip opens a menu while the rest clicks as
 * usual. init() puts a button and a two-item menu in a host widget for every test, and cleanup()
 * destroys them together. The painting tests compare grabbed pixels with colours computed from the
 * shared palette. The mouse tests press and release at chosen points, x = 30 for the main part and
 * x = 80 for the strip, and then check the click count, whether the menu was shown and whether the
 * strip is still held.
 */
#include "buttonpixels.h"
#include "referenceimage.h"

#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/uifont.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ButtonPixels;

class TestJDropDownButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newButtonIs90Wide();
    void arrowRows_data();
    void arrowRows();
    void separatorAndCorners();
    void dropDownFaceHeldRows();
    void focusRectangleStaysOnMainPart();
    void referenceImages_data();
    void referenceImages();

    void mainPartClicks();
    void pressOnMainReleaseOnDropDownClicksWithoutMenu();
    void dropDownOpensMenuOnReleaseRightAligned();
    void dropDownWithoutMenuOnlyRepaints();
    void releaseOutsideLetsThePartGo();
    void destroyedMenuDropsOut();

private:
    // Parent and owner of both the button and the menu, whose raw pointers are renewed by each
    // init().
    std::unique_ptr<QWidget> m_host;
    JDropDownButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
};

void TestJDropDownButton::initTestCase()
{
    // Set once before any widget exists, so all of them start with the same font.
    QApplication::setFont(UiFont::tahoma(8));
}

void TestJDropDownButton::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->setGeometry(40, 40, 200, 120);
    m_button = new JDropDownButton(QStringLiteral("&Presets"), m_host.get());
    m_button->setObjectName(QStringLiteral("Presets"));
    // The expected pixels are computed from this palette, not from the button's default colours.
    m_button->setColors(kColors);
    m_button->move(10, 10);
    m_menu = new OwnerDrawnMenu(m_host.get());
    m_menu->setObjectName(QStringLiteral("PopupMenu3"));
    m_menu->setDefaultAction(m_menu->addAction(QStringLiteral("Load...")));
    m_menu->addAction(QStringLiteral("Save"));
    m_button->setDropDownMenu(m_menu);
}

void TestJDropDownButton::cleanup()
{
    // Deletes the button and the menu with the host. A menu that a test deleted itself has already
    // left its parent, so it is not deleted twice.
    m_host.reset();
}

void TestJDropDownButton::newButtonIs90Wide()
{
    JDropDownButton button;
    QCOMPARE(button.size(), QSize(90, 22));
    QCOMPARE(button.dropDownMenu(), nullptr);
    // The strip is the last 16 columns including the separator: 90 - 16 = 74 is its first x, and
    // 73 still belongs to the main part.
    QVERIFY(button.isOnDropDownPart(QPoint(74, 5)));
    QVERIFY(!button.isOnDropDownPart(QPoint(73, 5)));
}

void TestJDropDownButton::arrowRows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("22 high") << 22 << true;
    QTest::newRow("25 high") << 25 << true;
    QTest::newRow("disabled") << 22 << false;
}

void TestJDropDownButton::arrowRows()
{
    QFETCH(int, height);
    QFETCH(bool, enabled);
    m_button->resize(90, height);
    m_button->setEnabled(enabled);
    const QImage image = grabOf(m_button);
    const int w = 90;
    const QColor ink = enabled ? QColor(Qt::black) : kColors.disableFont;
    // The arrow's top row follows the height with integer division: 22 gives row 10 and 25 gives
    // row 11.
    const int m = height / 2 - 1;
    // Rows of 6, 4 and 2 pixels, centred under each other; the rest is the face.
    const struct {
        int row;
        // At width 90 the three rows cover x 79 to 84, 80 to 83 and 81 to 82.
        int from;
        int to;
    } rows[] = {{m, w - 11, w - 6}, {m + 1, w - 10, w - 7}, {m + 2, w - 9, w - 8}};
    for (const auto &r : rows) {
        for (int x = w - 15; x <= w - 2; ++x) {
            const QColor expected =
                (x >= r.from && x <= r.to) ? ink : faceRow(kTop, kBottom, height, r.row);
            QCOMPARE(at(image, x, r.row), expected);
        }
    }
    for (int x = w - 15; x <= w - 2; ++x) {
        // The rows directly above and below the arrow must be bare face, which pins its height to
        // three rows.
        QCOMPARE(at(image, x, m - 1), faceRow(kTop, kBottom, height, m - 1));
        QCOMPARE(at(image, x, m + 3), faceRow(kTop, kBottom, height, m + 3));
    }
}

void TestJDropDownButton::separatorAndCorners()
{
    const QImage image = grabOf(m_button);
    const int w = 90;
    const int h = 22;
    // The separator crosses the full height, so the frame rows 0 and 21 are included.
    for (int y = 0; y < h; ++y)
        QCOMPARE(at(image, w - 16, y), kFrame);
    // No softened outer corners, only the inner ones.
    QCOMPARE(at(image, 0, 0), kFrame);
    QCOMPARE(at(image, w - 1, h - 1), kFrame);
    QCOMPARE(at(image, 1, 0), kFrame);
    // The inner corners hold 80 percent face here, where the plain JButton has 60.
    QCOMPARE(at(image, 1, 1), mix(kTop, 0.8, kFrame, 0.2));
    QCOMPARE(at(image, w - 2, 1), mix(kTop, 0.8, kFrame, 0.2));
    QCOMPARE(at(image, 1, h - 2), mix(kBottom, 0.8, kFrame, 0.2));
    QCOMPARE(at(image, w - 2, h - 2), mix(kBottom, 0.8, kFrame, 0.2));
    // Main face up to the separator, drop-down face after it.
    for (int y = 2; y <= h - 3; ++y) {
        QCOMPARE(at(image, w - 17, y), faceRow(kTop, kBottom, h, y));
        QCOMPARE(at(image, w - 15, y), faceRow(kTop, kBottom, h, y));
    }
}

void TestJDropDownButton::dropDownFaceHeldRows()
{
    // Without a menu the release at the end only lets the strip go, and nothing pops up in the
    // middle of the test.
    m_button->setDropDownMenu(nullptr);
    m_host->show();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(80, 10));
    QVERIFY(m_button->isDropDownHeld());
    const QImage image = grabOf(m_button);
    // Column 76 lies between the separator at 74 and the arrow, which starts at 79, so it shows
    // bare face in every row.
    QCOMPARE(at(image, 76, 1), kBottom);
    QCOMPARE(at(image, 76, 2), kBottom);
    for (int y = 1; y <= 20; ++y) {
        QCOMPARE(at(image, 76, y), faceRow(kBottom, kMiddle, 22, y));
        // The main part is not pressed.
        QCOMPARE(at(image, 3, y), faceRow(kTop, kBottom, 22, y));
    }
    // The arrow does not move.
    QCOMPARE(at(image, 90 - 11, 10), QColor(Qt::black));
    QCOMPARE(at(image, 90 - 9, 12), QColor(Qt::black));
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(80, 10));
    QVERIFY(!m_button->isDropDownHeld());
    QCOMPARE(at(grabOf(m_button), 76, 2), kTop);
}

// The rectangle ends at column 72, as on the 75 pixel wide JButton, although this button is 90
// wide.
void TestJDropDownButton::focusRectangleStaysOnMainPart()
{
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(m_button, &focusIn);
    const QImage image = grabOf(m_button);
    const QColor face = faceRow(kTop, kBottom, 22, 2);
    const QColor inverted(255 - face.red(), 255 - face.green(), 255 - face.blue());
    QCOMPARE(at(image, 2, 2), inverted);
    // Pixels with an even x + y are inverted, so (72,2) and (72,4) both belong to the dots on the
    // right edge.
    QCOMPARE(at(image, 72, 2), inverted);
    QCOMPARE(at(image, 73, 2), face);
    const QColor face4 = faceRow(kTop, kBottom, 22, 4);
    QCOMPARE(at(image, 72, 4), QColor(255 - face4.red(), 255 - face4.green(), 255 - face4.blue()));
    QCOMPARE(at(image, 73, 4), face4);
}

void TestJDropDownButton::referenceImages_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("normal") << QStringLiteral("normal");
    QTest::newRow("pressed") << QStringLiteral("pressed");
    QTest::newRow("held") << QStringLiteral("held");
}

void TestJDropDownButton::referenceImages()
{
    QFETCH(QString, state);
    m_button->setText(QString());
    // No menu may open while the picture is taken, and the empty caption keeps font rendering out
    // of it.
    m_button->setDropDownMenu(nullptr);
    m_host->show();
    if (state == QLatin1String("pressed"))
        QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    else if (state == QLatin1String("held"))
        QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(80, 10));
    // The state completes the reference name, such as "jdropdownbutton-held", so a renamed state
    // needs a renamed reference.
    OVIK_COMPARE_REFERENCE(grabOf(m_button), QStringLiteral("jdropdownbutton-") + state);
}

void TestJDropDownButton::mainPartClicks()
{
    m_host->show();
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QSignalSpy shown(m_menu, &QMenu::aboutToShow);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(shown.count(), 0);
}

// The point of the press decides which part is in use. A release over the strip is still inside
// the button, so it completes the click and opens no menu.
void TestJDropDownButton::pressOnMainReleaseOnDropDownClicksWithoutMenu()
{
    m_host->show();
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QSignalSpy shown(m_menu, &QMenu::aboutToShow);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    QVERIFY(!m_button->isDropDownHeld());
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(80, 10));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(shown.count(), 0);
}

void TestJDropDownButton::dropDownOpensMenuOnReleaseRightAligned()
{
    m_host->show();
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QSignalSpy shown(m_menu, &QMenu::aboutToShow);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(80, 10));
    // Opens on release, not on press.
    QCOMPARE(shown.count(), 0);

    QRect menuGeometry;
    bool heldWhileOpen = false;
    // aboutToShow fires before the menu is in place, so a zero timer puts off the reading until
    // the menu is open. Closing it there lets the mouseRelease call below return. The locals
    // captured by reference are still alive then, because that call waits for the menu to close.
    connect(m_menu, &QMenu::aboutToShow, m_menu, [&] {
        QTimer::singleShot(0, m_menu, [&] {
            menuGeometry = m_menu->geometry();
            heldWhileOpen = m_button->isDropDownHeld();
            m_menu->close();
        });
    });
    // Closes a menu that stayed open by mistake instead of hanging the test.
    QTimer::singleShot(5000, m_menu, &QMenu::close);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(80, 10));

    QCOMPARE(shown.count(), 1);
    QCOMPARE(clicked.count(), 0);
    // The strip stays drawn as held while the menu is open and is let go once it closes.
    QVERIFY(heldWhileOpen);
    QVERIFY(!m_button->isDropDownHeld());
    const QPoint corner = m_button->mapToGlobal(QPoint(m_button->width(), m_button->height()));
    // QRect::right() is left + width - 1, so one is added to get the edge that must line up with
    // the button's right side.
    QCOMPARE(menuGeometry.right() + 1, corner.x());
    QCOMPARE(menuGeometry.top(), corner.y());
}

void TestJDropDownButton::dropDownWithoutMenuOnlyRepaints()
{
    m_button->setDropDownMenu(nullptr);
    m_host->show();
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    // The strip bypasses the normal button signals altogether, so even pressed() must stay silent.
    QSignalSpy pressed(m_button, &QAbstractButton::pressed);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(84, 5));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!m_button->isDropDownHeld());
}

void TestJDropDownButton::releaseOutsideLetsThePartGo()
{
    m_host->show();
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QSignalSpy shown(m_menu, &QMenu::aboutToShow);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(80, 10));
    // The x is the same as for the press, but y = 60 is far below the 22 pixel high button, so the
    // release counts as outside.
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(80, 60));
    QCOMPARE(shown.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!m_button->isDropDownHeld());
}

// The button must forget a menu that is deleted elsewhere. Clicking the strip afterwards then
// behaves as if no menu had been set.
void TestJDropDownButton::destroyedMenuDropsOut()
{
    delete m_menu;
    QCOMPARE(m_button->dropDownMenu(), nullptr);
    m_host->show();
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(80, 10));
    QVERIFY(!m_button->isDropDownHeld());
}

QTEST_MAIN(TestJDropDownButton)
#include "tst_jdropdownbutton.moc"
