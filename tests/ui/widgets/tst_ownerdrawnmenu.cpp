/*
 * Shows popup menus with the owner-drawn look, grabs them into images and checks item geometry and
 * single pixels against fixed sizes and colours. Qt Test calls init() before each test function
 * and cleanup() after it, so a test starts from a fresh five-entry menu and may change it freely.
 * To check an item, shown() opens and grabs the menu, actionGeometry() tells where the item lies,
 * and at() or inkIn() reads the pixels there. The static functions of OwnerDrawnMenu are also
 * tried on submenus and on a plain QMenu.
 */
#include "referenceimage.h"

#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/ownerdrawnmenustyle.h"
#include "ui/widgets/uifont.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

const QColor kFrame(70, 108, 169);
const QColor kGutter(105, 147, 204);
const QColor kGutterLit(161, 192, 229);
const QColor kLit(249, 249, 250);
const QColor kWhite(255, 255, 255);

// This QColor constructor ignores the alpha in the packed pixel, so the result is opaque and
// compares equal to the constants above.
QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Sums up the pixels that differ from the background. Without ink darkest stays 255, so a "darker
// than" check fails by itself, while a "not darker than" check also needs count.
struct Ink {
    int count = 0;
    int darkest = 255;
    int red = 0;
};

// What is written over `background` inside `area`.
Ink inkIn(const QImage &image, const QRect &area, const QColor &background)
{
    Ink ink;
    // bottom() and right() of a QRect lie inside the rectangle, hence <=. An item at row 23 with
    // height 18 ends at row 40.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = at(image, x, y);
            if (c == background)
                continue;
            ++ink.count;
            // The minimum runs over single channels, not brightness: a pixel of kFrame counts as
            // 70, a pure red one as 0.
            ink.darkest = std::min({ink.darkest, c.red(), c.green(), c.blue()});
            // A red glyph edge blended halfway to white, (255, 128, 128), adds to count but not to
            // red.
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120)
                ++ink.red;
        }
    }
    return ink;
}

// Skips the columns before offset 26 and one pixel at the top, bottom and right, where a
// highlighted item has its frame. For an item at (1, 23), 18 high, the area starts at x 27 and
// runs from y 24 to 39.
QRect textArea(const QRect &item)
{
    return QRect(item.left() + 26, item.top() + 1, item.width() - 27, item.height() - 2);
}

} // namespace

class TestOwnerDrawnMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemSizes();
    void measuredWidthCountsAmpersandAndBlanks();
    void separatorLineOnSecondRowFrom22();
    void plainItemHasGutter();
    void highlightedEnabledItem();
    void highlightedDisabledItem();
    void defaultItemIsBold();
    void plusOnlyLabel();
    void plusOnlyLabelLeft_data();
    void plusOnlyLabelLeft();
    void menuFrameAndMargins();
    void submenusGetTheLook();
    void lookOnAPlainMenu();
    void referenceImage();

private:
    // May be called again after a state change to get a new picture of the same open menu.
    QImage shown(QMenu *menu);

    // Owns the menu, which owns the actions below, so the raw pointers hold from init() until
    // cleanup().
    std::unique_ptr<OwnerDrawnMenu> m_menu;
    QAction *m_default = nullptr;
    QAction *m_separator = nullptr;
    QAction *m_desktop = nullptr;
    QAction *m_startMenu = nullptr;
    QAction *m_csv = nullptr;
};

void TestOwnerDrawnMenu::initTestCase()
{
    // Set before the first menu is made, because item widths and the ink of the text both depend
    // on the font.
    QApplication::setFont(UiFont::tahoma(8));
}

void TestOwnerDrawnMenu::init()
{
    m_menu = std::make_unique<OwnerDrawnMenu>();
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_default = m_menu->addAction(QStringLiteral("Add &all shortcuts"));
    m_menu->setDefaultAction(m_default);
    m_separator = m_menu->addSeparator();
    m_desktop = m_menu->addAction(QStringLiteral("Add shortcut on &desktop"));
    m_startMenu = m_menu->addAction(QStringLiteral("Add shortcut to &Start Menu"));
    m_startMenu->setEnabled(false);
    // The trailing blanks count towards the item's width and so widen it for the label that
    // plusOnlyLabel() switches on.
    m_csv = m_menu->addAction(QStringLiteral("Import contact list CSV            "));
}

void TestOwnerDrawnMenu::cleanup()
{
    m_menu.reset();
}

QImage TestOwnerDrawnMenu::shown(QMenu *menu)
{
    // popup() returns at once, unlike exec(). An open menu is not popped up again, so a highlight
    // set between two calls is simply rendered by the second.
    if (!menu->isVisible())
        menu->popup(QPoint(20, 20));
    // grab() renders the widget itself instead of copying the screen, so windows lying over the
    // menu do not matter.
    return menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestOwnerDrawnMenu::itemSizes()
{
    shown(m_menu.get());
    QCOMPARE(m_menu->actionGeometry(m_separator).height(), 3);
    for (QAction *action : {m_default, m_desktop, m_startMenu, m_csv})
        QCOMPARE(m_menu->actionGeometry(action).height(), 18);
    // Every item is as wide as the widest caption plus 50.
    const QFontMetrics metrics(m_menu->font());
    // Captions are measured as stored, with ampersand and trailing blanks, and in the menu's
    // regular font even for the bold default item.
    int widest = 0;
    for (QAction *action : {m_default, m_desktop, m_startMenu, m_csv})
        widest = std::max(widest, metrics.horizontalAdvance(action->text()) + 50);
    for (QAction *action : m_menu->actions())
        QCOMPARE(m_menu->actionGeometry(action).width(), widest);
    // Items follow each other from just inside the frame.
    QCOMPARE(m_menu->actionGeometry(m_default).topLeft(), QPoint(1, 2));
    // The rows follow without gaps: 2 + 18 gives 20 for the separator, and 20 + 3 gives 23 for the
    // next item.
    QCOMPARE(m_menu->actionGeometry(m_separator).top(), 20);
    QCOMPARE(m_menu->actionGeometry(m_desktop).top(), 23);
}

void TestOwnerDrawnMenu::measuredWidthCountsAmpersandAndBlanks()
{
    const QFontMetrics metrics(m_menu->font());
    for (const QString &caption :
         {QStringLiteral("&Add"), QStringLiteral("Add"), QStringLiteral("Add   ")}) {
        // Each caption gets a menu of its own, since all items take the width of the widest one
        // and a longer neighbour would hide the difference.
        OwnerDrawnMenu menu;
        QAction *action = menu.addAction(caption);
        shown(&menu);
        QCOMPARE(menu.actionGeometry(action).width(), metrics.horizontalAdvance(caption) + 50);
        menu.close();
    }
}

void TestOwnerDrawnMenu::separatorLineOnSecondRowFrom22()
{
    const QImage image = shown(m_menu.get());
    const QRect r = m_menu->actionGeometry(m_separator);
    const int left = r.left();
    const int right = r.left() + r.width(); // exclusive
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // The gutter covers offsets 0 to 17; with the separator at (1, 20) that is x 1 to 18.
        for (int x = left; x < left + 18; ++x)
            QCOMPARE(at(image, x, y), kGutter);
        for (int x = left + 18; x < right; ++x) {
            // The line takes the middle one of the three rows and stops two columns short of the
            // right edge. With the separator at (1, 20) it starts at x 23 on row 21.
            const bool line = y == r.top() + 1 && x >= left + 22 && x < right - 2;
            QCOMPARE(at(image, x, y), line ? kFrame : kWhite);
        }
    }
}

void TestOwnerDrawnMenu::plainItemHasGutter()
{
    const QImage image = shown(m_menu.get());
    const QRect r = m_menu->actionGeometry(m_desktop);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QCOMPARE(at(image, r.left(), y), kGutter);
        // Offsets 17 and 18 pin the gutter's edge from both sides.
        QCOMPARE(at(image, r.left() + 17, y), kGutter);
        QCOMPARE(at(image, r.left() + 18, y), kWhite);
        QCOMPARE(at(image, r.right(), y), kWhite);
    }
    const Ink ink = inkIn(image, textArea(r), kWhite);
    QVERIFY(ink.count > 0);
    QVERIFY(ink.darkest < 60);
    QCOMPARE(ink.red, 0);
}

void TestOwnerDrawnMenu::highlightedEnabledItem()
{
    shown(m_menu.get());
    // Set once the menu is open and laid out; the next shown() then only grabs.
    m_menu->setActiveAction(m_desktop);
    const QImage image = shown(m_menu.get());
    const QRect r = m_menu->actionGeometry(m_desktop);
    for (int x = r.left(); x <= r.right(); ++x) {
        QCOMPARE(at(image, x, r.top()), kFrame);
        QCOMPARE(at(image, x, r.bottom()), kFrame);
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        QCOMPARE(at(image, r.left(), y), kFrame);
        QCOMPARE(at(image, r.right(), y), kFrame);
        // The frame takes the first column, but the gutter still ends at offset 17, so 17 of its
        // columns stay visible.
        QCOMPARE(at(image, r.left() + 1, y), kGutterLit);
        QCOMPARE(at(image, r.left() + 17, y), kGutterLit);
        QCOMPARE(at(image, r.left() + 18, y), kLit);
        QCOMPARE(at(image, r.right() - 1, y), kLit);
    }
    QVERIFY(inkIn(image, textArea(r), kLit).darkest < 60);
}

void TestOwnerDrawnMenu::highlightedDisabledItem()
{
    shown(m_menu.get());
    m_menu->setActiveAction(m_startMenu);
    // Confirms that a disabled item can become active; otherwise a refused highlight would surface
    // merely as wrong pixels below.
    QCOMPARE(m_menu->activeAction(), m_startMenu);
    const QImage image = shown(m_menu.get());
    const QRect r = m_menu->actionGeometry(m_startMenu);
    for (int x = r.left(); x <= r.right(); ++x) {
        QCOMPARE(at(image, x, r.top()), kFrame);
        QCOMPARE(at(image, x, r.bottom()), kFrame);
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        QCOMPARE(at(image, r.left(), y), kFrame);
        QCOMPARE(at(image, r.right(), y), kFrame);
        // The light fill runs under the gutter too: no coloured gutter.
        for (int x = r.left() + 1; x <= r.left() + 25; ++x)
            QCOMPARE(at(image, x, y), kLit);
    }
    // Gray text: written, but nothing darker than the gray.
    const Ink ink = inkIn(image, textArea(r), kLit);
    // Has to be checked too: with no text at all darkest would be 255 and the next check would
    // pass.
    QVERIFY(ink.count > 0);
    QVERIFY2(ink.darkest >= 126, qPrintable(QString::number(ink.darkest)));
}

void TestOwnerDrawnMenu::defaultItemIsBold()
{
    OwnerDrawnMenu plain;
    QAction *same = plain.addAction(m_default->text());
    const QImage plainImage = shown(&plain);
    const QImage boldImage = shown(m_menu.get());
    const QRect plainRect = plain.actionGeometry(same);
    const QRect boldRect = m_menu->actionGeometry(m_default);
    const Ink regular = inkIn(plainImage, textArea(plainRect), kWhite);
    const Ink bold = inkIn(boldImage, textArea(boldRect), kWhite);
    // Bold must give over a tenth more ink: with 300 regular pixels, at least 331.
    QVERIFY2(bold.count > regular.count + regular.count / 10,
             qPrintable(QStringLiteral("%1 vs %2").arg(bold.count).arg(regular.count)));
    // Also while highlighted.
    m_menu->setActiveAction(m_default);
    // The fill behind the text is now kLit, so that is the background to leave out of the count.
    const Ink lit = inkIn(shown(m_menu.get()), textArea(boldRect), kLit);
    QVERIFY(lit.count > regular.count + regular.count / 10);
    plain.close();
}

void TestOwnerDrawnMenu::plusOnlyLabel()
{
    const QRect r = m_menu->actionGeometry(m_csv);
    QCOMPARE(inkIn(shown(m_menu.get()), textArea(r), kWhite).red, 0);

    OwnerDrawnMenu::setPlusOnly(m_csv, true);
    QVERIFY(OwnerDrawnMenu::isPlusOnly(m_csv));
    const QImage image = shown(m_menu.get());
    const QRect rect = m_menu->actionGeometry(m_csv);
    const int labelLeft =
        OwnerDrawnMenuStyle::plusOnlyLabelLeft(QFontMetrics(m_menu->font()), m_csv->text());
    // Counted from the item's left edge, not the menu's, which is why rect.left() is added below.
    QVERIFY(labelLeft >= 138);
    // The two areas meet without overlapping: this one ends at offset labelLeft - 1, the next
    // begins at labelLeft. Both have the item's 18 rows less the first and last.
    const QRect before(rect.left() + 26, rect.top() + 1, labelLeft - 26, 16);
    const QRect label(rect.left() + labelLeft, rect.top() + 1, rect.width() - labelLeft - 1, 16);
    QCOMPARE(inkIn(image, before, kWhite).red, 0);
    QVERIFY(inkIn(image, label, kWhite).red > 10);
    // Only the marked item carries it.
    QCOMPARE(inkIn(image, textArea(m_menu->actionGeometry(m_desktop)), kWhite).red, 0);

    OwnerDrawnMenu::setPlusOnly(m_csv, false);
    QCOMPARE(inkIn(shown(m_menu.get()), textArea(rect), kWhite).red, 0);
}

void TestOwnerDrawnMenu::plusOnlyLabelLeft_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("at138");
    QTest::newRow("short caption") << QStringLiteral("CSV            ") << true;
    QTest::newRow("long caption") << QStringLiteral("A caption far too long to leave room")
                                  << false;
}

void TestOwnerDrawnMenu::plusOnlyLabelLeft()
{
    QFETCH(QString, caption);
    QFETCH(bool, at138);
    const QFontMetrics metrics(UiFont::tahoma(8));
    const int left = OwnerDrawnMenuStyle::plusOnlyLabelLeft(metrics, caption);
    if (at138) {
        QCOMPARE(left, 138);
    } else {
        QVERIFY(left > 138);
        // The text starts at offset 26, so the label must lie beyond that plus the caption. The
        // bound is taken from the trimmed caption and asks no room for trailing blanks.
        QVERIFY(left >= 26 + metrics.horizontalAdvance(caption.trimmed()));
    }
}

void TestOwnerDrawnMenu::menuFrameAndMargins()
{
    const QImage image = shown(m_menu.get());
    const int w = image.width();
    const int h = image.height();
    for (int x = 0; x < w; ++x) {
        QCOMPARE(at(image, x, 0), kFrame);
        QCOMPARE(at(image, x, h - 1), kFrame);
    }
    for (int y = 0; y < h; ++y) {
        QCOMPARE(at(image, 0, y), kFrame);
        QCOMPARE(at(image, w - 1, y), kFrame);
    }
    // The margin rows above and below the items carry on the gutter.
    for (int y : {1, h - 2}) {
        QCOMPARE(at(image, 1, y), kGutter);
        // The items start at x 1, so their 18 gutter columns end at x 18 and white begins at 19.
        QCOMPARE(at(image, 18, y), kGutter);
        QCOMPARE(at(image, 19, y), kWhite);
        QCOMPARE(at(image, w - 2, y), kWhite);
    }
}

void TestOwnerDrawnMenu::submenusGetTheLook()
{
    QMenu *added = m_menu->addMenu(QStringLiteral("Move to group"));
    QVERIFY(OwnerDrawnMenu::hasLook(added));
    // Built at run time, nested, and handed over ready-made.
    QMenu *nested = added->addMenu(QStringLiteral("Root"));
    QVERIFY(OwnerDrawnMenu::hasLook(nested));
    // Being a child of the menu does not pass on the look; being added through addMenu() does. The
    // parent is needed for ownership, which addMenu(QMenu *) does not take.
    auto *ready = new QMenu(QStringLiteral("Friends"), m_menu.get());
    QMenu *inside = ready->addMenu(QStringLiteral("Family"));
    QVERIFY(!OwnerDrawnMenu::hasLook(ready));
    nested->addMenu(ready);
    // The look also reaches down to a submenu that was put in before its parent was added.
    QVERIFY(OwnerDrawnMenu::hasLook(ready));
    QVERIFY(OwnerDrawnMenu::hasLook(inside));
    // Each menu has a style of its own.
    QVERIFY(added->style() != m_menu->style());
}

void TestOwnerDrawnMenu::lookOnAPlainMenu()
{
    QMenu menu;
    // QMenu collapses separators by default, which would hide one at the top. It is added before
    // applyLook(), so the look must also cover entries already present.
    QAction *separator = menu.addSeparator();
    menu.addAction(QStringLiteral("Exit OvikClient"));
    QVERIFY(!OwnerDrawnMenu::hasLook(&menu));
    OwnerDrawnMenu::applyLook(&menu);
    QVERIFY(OwnerDrawnMenu::hasLook(&menu));
    const QImage image = shown(&menu);
    // A leading separator is kept and drawn like any other.
    const QRect r = menu.actionGeometry(separator);
    QCOMPARE(r.height(), 3);
    QCOMPARE(at(image, r.left() + 22, r.top() + 1), kFrame);
    menu.close();
}

void TestOwnerDrawnMenu::referenceImage()
{
    OwnerDrawnMenu menu;
    // Empty captions keep glyphs, which can differ between machines, out of the pictures.
    menu.setDefaultAction(menu.addAction(QString()));
    menu.addSeparator();
    QAction *lit = menu.addAction(QString());
    QAction *disabled = menu.addAction(QString());
    disabled->setEnabled(false);
    shown(&menu);
    menu.setActiveAction(lit);
    OVIK_COMPARE_REFERENCE(shown(&menu), QStringLiteral("ownerdrawnmenu"));
    // The highlight moves within the same open menu, so the second picture also shows the first
    // item back in its plain state.
    menu.setActiveAction(disabled);
    OVIK_COMPARE_REFERENCE(shown(&menu), QStringLiteral("ownerdrawnmenu-disabled"));
    menu.close();
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included at the
// end.
QTEST_MAIN(TestOwnerDrawnMenu)
#include "tst_ownerdrawnmenu.moc"
