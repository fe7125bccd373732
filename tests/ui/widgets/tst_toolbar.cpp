/*
 * Drives a tool bar of round items through direct calls, synthetic mouse events and grabbed
 * images. init() builds a window with an empty bar and three page data objects; tests add items
 * that refer to these objects and watch the changed signal, which carries the previous and the new
 * one. The static functions for rectangles, hit test, hover layout and fading are checked on plain
 * numbers or small pictures. Painting tests use a picture whose key colour must let the background
 * through and whose two blocks reveal whether an item is drawn faded or at full strength.
 */
#include "referenceimage.h"

#include "ui/widgets/toolbar.h"
#include "ui/widgets/toolbardata.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Neither block colour, plain or faded, equals the key, so one comparison tells drawn pixels from
// keyed ones.
const QColor kKey(255, 0, 255);
const QColor kInk(200, 40, 60);
const QColor kPale(20, 180, 90);

// A 32 x 32 bitmap: the key colour at the top left, two coloured blocks and key elsewhere.
QImage samplePicture()
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(kKey);
    // This block covers x 4 to 27 and y 8 to 15, the next one x 10 to 21 and y 20 to 27.
    // fadedPictureFormula() reads the first pixel of each.
    for (int y = 8; y < 16; ++y) {
        for (int x = 4; x < 28; ++x)
            picture.setPixelColor(x, y, kInk);
    }
    for (int y = 20; y < 28; ++y) {
        for (int x = 10; x < 22; ++x)
            picture.setPixelColor(x, y, kPale);
    }
    return picture;
}

// An item with this picture paints none of it, so a bar built with it shows what lies behind the
// pictures.
QImage keyOnlyPicture()
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(kKey);
    return picture;
}

// Mixes three parts colour with one part white, rounding each channel down: 200 gives (600 + 255)
// / 4 = 213, and 255 stays 255.
QColor faded(const QColor &c)
{
    return QColor((3 * c.red() + 255) / 4, (3 * c.green() + 255) / 4, (3 * c.blue() + 255) / 4);
}

// Works on a hidden widget too, so the painting tests need not show the window.
QImage grabOf(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace

class TestToolBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemRects();
    void circleHitTest_data();
    void circleHitTest();
    void hoverLayout_data();
    void hoverLayout();
    void fadedPictureFormula();
    void firstSelectedItemReportsNoPrevious();
    void clickSelectsAndReportsBothPages();
    void clickingTheSelectedItemRaisesNothing();
    void clickingOutsideTheCircleDoesNothing();
    void otherButtonsDoNothing();
    void hoverFollowsTheMouse();
    void plainItemIsFadedAndKeyedTransparent();
    void backgroundRows();
    void spansItsParentOutsideALayout();
    void toolBarDataHidesItsPage();
    void pagePicturesLoad();
    void referenceImage();

private:
    void moveTo(const QPoint &pos);

    // Owns the bar through the parent link; m_bar is valid only while this window lives.
    std::unique_ptr<QWidget> m_window;
    ToolBar *m_bar = nullptr;
    // The items get raw pointers to these objects, so they have to stay alive as long as the bar
    // may use them.
    std::unique_ptr<ToolBarData> m_home;
    std::unique_ptr<ToolBarData> m_center;
    std::unique_ptr<ToolBarData> m_panel;
};

void TestToolBar::init()
{
    m_window = std::make_unique<QWidget>();
    // Sized before the bar is made, because the tests count on a bar 600 wide without showing the
    // window.
    m_window->resize(600, 300);
    m_bar = new ToolBar(m_window.get());
    m_bar->setObjectName(QStringLiteral("PageToolBar"));
    m_home = std::make_unique<ToolBarData>(QStringLiteral("About OvikClient"), nullptr);
    m_center = std::make_unique<ToolBarData>(QStringLiteral("Message Center"), nullptr);
    m_panel = std::make_unique<ToolBarData>(QStringLiteral("Control Panel"), nullptr);
}

void TestToolBar::cleanup()
{
    // The window goes first and takes the bar with it, so the bar does not outlive the data
    // objects its items refer to.
    m_window.reset();
    m_home.reset();
    m_center.reset();
    m_panel.reset();
}

void TestToolBar::moveTo(const QPoint &pos)
{
    // Sent straight to the bar in its own coordinates. sendEvent() returns after the event is
    // handled, so hoverIndex() can be read right away, and the real cursor stays where it is.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), m_bar->mapToGlobal(QPointF(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_bar, &move);
}

void TestToolBar::itemRects()
{
    // Squares of 49 pixels with gaps of 8 put the left edge at 10 + 57 * index, which is 124 for
    // index 2.
    QCOMPARE(ToolBar::itemRect(0), QRect(10, 8, 49, 49));
    QCOMPARE(ToolBar::itemRect(1), QRect(67, 8, 49, 49));
    QCOMPARE(ToolBar::itemRect(2), QRect(124, 8, 49, 49));
    QCOMPARE(m_bar->height(), 80);
}

void TestToolBar::circleHitTest_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("inside");
    // The square's centre is (34, 32), and the middles of its four edges, 24 pixels away, still
    // count as inside.
    QTest::newRow("centre") << QPoint(34, 32) << true;
    QTest::newRow("top middle") << QPoint(34, 8) << true;
    QTest::newRow("bottom middle") << QPoint(34, 56) << true;
    QTest::newRow("left middle") << QPoint(10, 32) << true;
    QTest::newRow("right middle") << QPoint(58, 32) << true;
    QTest::newRow("top left corner") << QPoint(10, 8) << false;
    QTest::newRow("bottom right corner") << QPoint(58, 56) << false;
    // This point is 19 off the centre both ways, a squared distance of 722 against 24 * 24 = 576.
    // The diagonal point below is 16 off both ways, which gives 512.
    QTest::newRow("near corner, outside") << QPoint(15, 13) << false;
    QTest::newRow("diagonal, inside") << QPoint(18, 16) << true;
    QTest::newRow("beside the square") << QPoint(9, 32) << false;
}

void TestToolBar::circleHitTest()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, inside);
    QCOMPARE(ToolBar::circleContains(ToolBar::itemRect(0), pos), inside);
}

void TestToolBar::hoverLayout_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QPoint>("arrow");
    QTest::addColumn<QPoint>("caption");
    // The rows come in pairs around the switch of sides, which for both items lies at a caption
    // width of x - 4: 6 for x 10 and 120 for x 124. On the left the caption ends 4 pixels before
    // the arrow: 8 + 6 + 4 = 18.
    QTest::newRow("first item, 6 wide") << 10 << 6 << true << QPoint(18, 57) << QPoint(8, 59);
    QTest::newRow("first item, 7 wide") << 10 << 7 << false << QPoint(34, 57) << QPoint(54, 59);
    QTest::newRow("third item, 120 wide") << 124 << 120 << true << QPoint(132, 57) << QPoint(8, 59);
    // On the right the arrow stands at x + 24 and the caption at x + 44, whatever the caption's
    // width: 148 and 168 here.
    QTest::newRow("third item, 121 wide")
        << 124 << 121 << false << QPoint(148, 57) << QPoint(168, 59);
}

void TestToolBar::hoverLayout()
{
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(bool, left);
    QFETCH(QPoint, arrow);
    QFETCH(QPoint, caption);
    const ToolBar::HoverLayout layout = ToolBar::hoverLayout(x, width);
    QCOMPARE(layout.leftOfItem, left);
    QCOMPARE(layout.arrowPos, arrow);
    QCOMPARE(layout.captionPos, caption);
}

void TestToolBar::fadedPictureFormula()
{
    const QImage picture = samplePicture();
    const QImage result = ToolBar::fadedPicture(picture);
    // Fading must leave the key colour exactly as it is, or it could no longer be recognised when
    // the picture is keyed.
    QCOMPARE(result.pixelColor(0, 0), kKey);
    QCOMPARE(result.pixelColor(31, 31), kKey);
    QCOMPARE(result.pixelColor(4, 8), faded(kInk));
    // Pins the test's own helper to fixed numbers, so the comparisons with faded() do not rest on
    // the formula alone.
    QCOMPARE(faded(kInk), QColor(213, 93, 108));
    QCOMPARE(result.pixelColor(10, 20), faded(kPale));
    // Keyed: the key colour becomes transparent, the rest stays opaque.
    const QImage keyed = ToolBar::keyedPicture(picture);
    // Reads the packed pixel, because at() would drop the alpha.
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(keyed.pixel(4, 8)), 255);
}

void TestToolBar::firstSelectedItemReportsNoPrevious()
{
    // The spy has to exist before the first addItem(), since adding a selected item raises the
    // signal within that call.
    QSignalSpy changed(m_bar, &ToolBar::changed);
    m_bar->addItem(m_home->caption, samplePicture(), m_home.get(), true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ToolBarData *>(), nullptr);
    QCOMPARE(changed.at(0).at(1).value<ToolBarData *>(), m_home.get());
    // An item added unselected neither raises the signal nor moves the selection.
    m_bar->addItem(m_center->caption, samplePicture(), m_center.get(), false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_bar->selectedIndex(), 0);
    QCOMPARE(m_bar->count(), 2);
    QCOMPARE(m_bar->item(1).rect, ToolBar::itemRect(1));
    QCOMPARE(m_bar->item(1).caption, QStringLiteral("Message Center"));
}

void TestToolBar::clickSelectsAndReportsBothPages()
{
    m_bar->addItem(m_home->caption, samplePicture(), m_home.get(), true);
    m_bar->addItem(m_center->caption, samplePicture(), m_center.get(), false);
    m_bar->addItem(m_panel->caption, samplePicture(), m_panel.get(), false);
    // Created after the items, so the signal from adding the selected one is not counted.
    QSignalSpy changed(m_bar, &ToolBar::changed);
    // The centre of the third item: 124 + 24 across, 8 + 24 down.
    QTest::mouseClick(m_bar, Qt::LeftButton, {}, QPoint(124 + 24, 32));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ToolBarData *>(), m_home.get());
    QCOMPARE(changed.at(0).at(1).value<ToolBarData *>(), m_panel.get());
    QCOMPARE(m_bar->selectedIndex(), 2);
}

void TestToolBar::clickingTheSelectedItemRaisesNothing()
{
    m_bar->addItem(m_home->caption, samplePicture(), m_home.get(), true);
    m_bar->addItem(m_center->caption, samplePicture(), m_center.get(), false);
    QSignalSpy changed(m_bar, &ToolBar::changed);
    QTest::mouseClick(m_bar, Qt::LeftButton, {}, QPoint(34, 32));
    // The direct call has to stay as silent as the click when the item is already selected.
    m_bar->selectItem(0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_bar->selectedIndex(), 0);
}

void TestToolBar::clickingOutsideTheCircleDoesNothing()
{
    m_bar->addItem(m_home->caption, samplePicture(), m_home.get(), true);
    m_bar->addItem(m_center->caption, samplePicture(), m_center.get(), false);
    QSignalSpy changed(m_bar, &ToolBar::changed);
    // The corners of the second item's square, and the gap between items.
    for (const QPoint &p : {QPoint(67, 8), QPoint(115, 56), QPoint(115, 8), QPoint(62, 32)})
        QTest::mouseClick(m_bar, Qt::LeftButton, {}, p);
    // The second square spans x 67 to 115 and y 8 to 56, so three of the points are its corners.
    // The fourth, x 62, lies in the gap from 59 to 66.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_bar->selectedIndex(), 0);
    // Selecting out of range changes nothing either.
    m_bar->selectItem(5);
    QCOMPARE(changed.count(), 0);
}

void TestToolBar::otherButtonsDoNothing()
{
    m_bar->addItem(m_home->caption, samplePicture(), m_home.get(), true);
    m_bar->addItem(m_center->caption, samplePicture(), m_center.get(), false);
    QSignalSpy changed(m_bar, &ToolBar::changed);
    // The centre of the second item, so the button is the one reason for the click to have no
    // effect.
    QTest::mouseClick(m_bar, Qt::RightButton, {}, QPoint(67 + 24, 32));
    QCOMPARE(changed.count(), 0);
}

void TestToolBar::hoverFollowsTheMouse()
{
    m_bar->addItem(m_home->caption, samplePicture(), m_home.get(), true);
    m_bar->addItem(m_center->caption, samplePicture(), m_center.get(), false);
    // -1 stands for no item under the mouse.
    QCOMPARE(m_bar->hoverIndex(), -1);
    moveTo(QPoint(67 + 24, 32));
    QCOMPARE(m_bar->hoverIndex(), 1);
    // Inside the second square but outside its circle: hovering follows the circle just as
    // clicking does.
    moveTo(QPoint(67, 8));
    QCOMPARE(m_bar->hoverIndex(), -1);
    moveTo(QPoint(34, 32));
    QCOMPARE(m_bar->hoverIndex(), 0);
    // No further move arrives once the mouse has left the bar, so the leave event itself must
    // clear the hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_bar, &leave);
    QCOMPARE(m_bar->hoverIndex(), -1);
}

void TestToolBar::plainItemIsFadedAndKeyedTransparent()
{
    m_bar->addItem(m_home->caption, samplePicture(), m_home.get(), true);
    m_bar->addItem(m_center->caption, samplePicture(), m_center.get(), false);
    m_bar->addItem(m_panel->caption, samplePicture(), m_panel.get(), false);
    // Leaves the bar with one selected, one plain and one hovered item.
    moveTo(QPoint(124 + 24, 32));
    const QImage image = grabOf(m_bar);

    // The same bar with pictures that are all key colour: what shows through.
    QWidget otherWindow;
    // Size, captions, selection and hover must match the first bar; otherwise the two images would
    // differ in more than the pictures.
    otherWindow.resize(600, 300);
    ToolBar empty(&otherWindow);
    ToolBarData a(QStringLiteral("About OvikClient"), nullptr);
    ToolBarData b(QStringLiteral("Message Center"), nullptr);
    ToolBarData c(QStringLiteral("Control Panel"), nullptr);
    empty.addItem(a.caption, keyOnlyPicture(), &a, true);
    empty.addItem(b.caption, keyOnlyPicture(), &b, false);
    empty.addItem(c.caption, keyOnlyPicture(), &c, false);
    // Built by hand because moveTo() sends to m_bar.
    QMouseEvent move(QEvent::MouseMove, QPointF(124 + 24, 32), QPointF(124 + 24, 32), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&empty, &move);
    const QImage background = grabOf(&empty);

    const QImage picture = samplePicture();
    for (int index = 0; index < 3; ++index) {
        // The 32-pixel picture sits 8 pixels inside the 49-pixel square, so index 1 starts at 10 +
        // 57 + 8 = 75, and its rows start at 8 + 8 = 16.
        const int x0 = 10 + 57 * index + 8;
        const bool plain = index == 1; // 0 is selected, 2 under the mouse
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor source = picture.pixelColor(x, y);
                const QColor shown = at(image, x0 + x, 16 + y);
                // A keyed pixel must match the same spot of the other bar; the rest must show the
                // picture's colour, faded for the plain item alone.
                if (source == kKey)
                    QCOMPARE(shown, at(background, x0 + x, 16 + y));
                else
                    QCOMPARE(shown, plain ? faded(source) : source);
            }
        }
    }
}

void TestToolBar::backgroundRows()
{
    const QImage image = grabOf(m_bar);
    const QColor blue(105, 147, 204);
    const QColor light(133, 175, 217);
    const QColor band(91, 144, 196);
    const QColor white(255, 255, 255);
    QList<QColor> rows;
    // From the top: blue 0 to 24, light 25 and 26, blue 27 and 28, white 29 and 30, band 31 to 35,
    // white 36 and 37, light 38, and white down to 79.
    for (int y = 0; y < 80; ++y) {
        QColor c = white;
        if (y <= 24 || y == 27 || y == 28)
            c = blue;
        else if (y == 25 || y == 26 || y == 38)
            c = light;
        else if (y >= 31 && y <= 35)
            c = band;
        rows.append(c);
    }
    // Columns clear of items, logo and captions, at both ends of the bar.
    for (int x : {2, m_bar->width() - 3}) {
        for (int y = 0; y < 80; ++y)
            QCOMPARE(at(image, x, y), rows.at(y));
    }
}

void TestToolBar::spansItsParentOutsideALayout()
{
    QCOMPARE(m_bar->geometry(), QRect(0, 0, 600, 80));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Qt holds back the resize events of a hidden widget until it is shown, so the window must be
    // visible for the bar to follow at once.
    m_window->resize(420, 300);
    QCOMPARE(m_bar->geometry(), QRect(0, 0, 420, 80));
    // Inside a layout the layout decides.
    QWidget framed;
    auto *layout = new QVBoxLayout(&framed);
    auto *bar = new ToolBar(&framed);
    layout->addWidget(bar);
    layout->addStretch();
    framed.resize(300, 200);
    framed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&framed));
    QCOMPARE(bar->height(), 80);
    // A bar that still spanned its parent would sit at x 0 instead of behind the layout's left
    // margin.
    QCOMPARE(bar->x(), layout->contentsMargins().left());
}

void TestToolBar::toolBarDataHidesItsPage()
{
    // Lives on the stack although it has a parent. It is destroyed at the end of this function and
    // leaves the window's child list before cleanup() deletes the window.
    QWidget page(m_window.get());
    page.show();
    m_window->show();
    // Makes sure the page was visible, so that the check below shows the constructor hid it.
    QVERIFY(page.isVisible());
    ToolBarData data(QStringLiteral("Login"), &page);
    QVERIFY(!page.isVisible());
    QCOMPARE(data.page, &page);
    QCOMPARE(data.caption, QStringLiteral("Login"));
}

void TestToolBar::pagePicturesLoad()
{
    for (const QString &name :
         {QStringLiteral("BTN_HOME"), QStringLiteral("BTN_EDIT"), QStringLiteral("BTN_SETTINGS"),
          QStringLiteral("BTN_LOGIN"), QStringLiteral("BMP_NEW")}) {
        // This form of addItem() takes a resource path instead of an image. The new item is the
        // last one, hence count() - 1 below.
        m_bar->addItem(name, QStringLiteral(":/widgets/pages/") + name + QStringLiteral(".svg"),
                       nullptr, false);
        const QImage &bitmap = m_bar->item(m_bar->count() - 1).bitmap;
        QCOMPARE(bitmap.size(), QSize(32, 32));
        // Transparent at the corner, drawn in the middle.
        QCOMPARE(qAlpha(bitmap.pixel(0, 0)), 0);
        // Either point will do, so a drawing that leaves one of them open still passes.
        QVERIFY(qAlpha(bitmap.pixel(16, 16)) > 0 || qAlpha(bitmap.pixel(16, 12)) > 0);
    }
}

void TestToolBar::referenceImage()
{
    m_bar->addItem(QString(), samplePicture(), m_home.get(), true);
    m_bar->addItem(QString(), samplePicture(), m_center.get(), false);
    m_bar->addItem(QString(), samplePicture(), m_panel.get(), false);
    // One picture then covers all three item states: selected, plain and under the mouse.
    moveTo(QPoint(124 + 24, 32));
    // The logo's name is text.
    const QRect logo(m_bar->width() - 134, 8, 126, 20);
    OVIK_COMPARE_REFERENCE(grabOf(m_bar), QStringLiteral("toolbar"), {logo});
}

// Supplies main() with a QApplication, which the widgets here need before any of them is created.
QTEST_MAIN(TestToolBar)
#include "tst_toolbar.moc"
