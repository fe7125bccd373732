/*
 * Exercises JButton in two settings: painting and mouse handling on a lone button in a plain host
 * widget, and keyboard, focus and modal results in a dialog with an edit box, a check box and
 * three buttons. init() builds both afresh for every test and cleanup() destroys them, so widget
 * state does not leak between tests. Painting tests grab the button into an image and compare
 * pixels with colours computed from the shared palette. Dialog tests go through showDialog(),
 * apart from the one that lets exec() show the dialog, and then read click counts, active flags,
 * visibility or result().
 */
#include "buttonpixels.h"
#include "referenceimage.h"

#include "ui/widgets/jbutton.h"
#include "ui/widgets/uifont.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ButtonPixels;

namespace {

// Pixels of a caption area that are not the face: the ink of the text.
struct Ink {
    int count = 0;
    // Lowest value of any single channel among the ink pixels; it stays at 255 when the area holds
    // no ink.
    int darkest = 255;
};

// The face is a vertical gradient, so the colour to compare with is worked out anew for each row.
// Any pixel that differs from its row's face counts as ink, antialiased edges included. The area
// must therefore stay clear of the frame, the corners and a focus rectangle, which would be
// counted too.
Ink inkIn(const QImage &image, const QRect &area)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QColor face = faceRow(kTop, kBottom, image.height(), y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = at(image, x, y);
            if (c == face)
                continue;
            ++ink.count;
            ink.darkest = std::min({ink.darkest, c.red(), c.green(), c.blue()});
        }
    }
    return ink;
}

} // namespace

class TestJButton : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, apart from the set-up and clean-up slots and those
    // ending in _data. init() and cleanup() surround every data row as well as every plain test.
    void initTestCase();
    void init();
    void cleanup();

    void newButtonDefaults();
    void blendTruncates_data();
    void blendTruncates();
    void gradientRowsAtHeight22();
    void faceRowsAndFrame();
    void cornerPixels();
    void pressedRows();
    void pressedLookStaysWhenMouseLeaves();
    void releaseOverButtonClicks();
    void hotFrame();
    void focusRectangle();
    void longCaptionEndsInEllipsis();
    void mnemonicIsUnderlined();
    void disabledDefaultCaption();
    void referenceImages_data();
    void referenceImages();

    void escapeClicksCancelButton();
    void returnClicksDefaultButton();
    void returnInModalDialogEndsItWithResult();
    void returnWithCheckBoxFocusedClicksNothing();
    void activeFlagFollowsFocus_data();
    void activeFlagFollowsFocus();
    void returnOnFocusedButtonClicksIt();
    void altMnemonicClicks();
    void spacePressesAndClicksOnRelease();
    void disabledDefaultIgnoresReturn();
    void firstCancelButtonInControlOrderWins();
    void clickHandlerCanKeepDialogOpen();
    void buttonWithoutModalResultLeavesDialogOpen();
    void escapeWithModifierIsIgnored();
    void setDefaultUpdatesActiveFlag();
    void shortCutKeepsItsText();

private:
    // Helpers stay out of the slots section, or Qt Test would try to run them as tests.
    JButton *makeButton(QWidget *parent, const QString &caption, const QPoint &pos);
    void showDialog();

    // Owns m_button through the Qt parent link; the raw pointer is valid only between init() and
    // cleanup().
    std::unique_ptr<QWidget> m_host;
    JButton *m_button = nullptr;

    // Owns the five child widgets below in the same way.
    std::unique_ptr<QDialog> m_dialog;
    QLineEdit *m_edit = nullptr;
    QCheckBox *m_check = nullptr;
    JButton *m_help = nullptr;
    JButton *m_ok = nullptr;
    JButton *m_cancel = nullptr;
};

void TestJButton::initTestCase()
{
    // Caption widths and ink counts depend on the font, so it is fixed before any widget exists.
    QApplication::setFont(UiFont::tahoma(8));
}

// The parent owns the returned button. Its size is left at the default 75 by 22, which the pixel
// coordinates in the painting tests assume.
JButton *TestJButton::makeButton(QWidget *parent, const QString &caption, const QPoint &pos)
{
    auto *button = new JButton(caption, parent);
    // Replaces the default colours with the palette from which the expected pixels are computed.
    button->setColors(kColors);
    button->move(pos);
    return button;
}

void TestJButton::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(200, 60);
    m_button = makeButton(m_host.get(), QStringLiteral("&OK"), QPoint(10, 10));
    m_button->setObjectName(QStringLiteral("JButton1"));

    // The order in which the children are created matters: m_help comes before m_cancel, and the
    // test with two cancel buttons expects the earlier one to win.
    m_dialog = std::make_unique<QDialog>();
    m_dialog->resize(250, 120);
    m_edit = new QLineEdit(m_dialog.get());
    // The object names are looked up again by activeFlagFollowsFocus(), whose data rows hold the
    // same strings.
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setGeometry(8, 8, 150, 21);
    m_check = new QCheckBox(QStringLiteral("Save password"), m_dialog.get());
    m_check->setObjectName(QStringLiteral("CheckBox1"));
    m_check->move(8, 40);
    // The only button here without a modal result, so clicking it is expected to leave the dialog
    // open.
    m_help = makeButton(m_dialog.get(), QStringLiteral("&Help"), QPoint(8, 90));
    m_help->setObjectName(QStringLiteral("JButton3"));
    m_ok = makeButton(m_dialog.get(), QStringLiteral("&OK"), QPoint(86, 90));
    m_ok->setObjectName(QStringLiteral("JButton1"));
    m_ok->setDefault(true);
    m_ok->setModalResult(jmrOk);
    m_cancel = makeButton(m_dialog.get(), QStringLiteral("&Cancel"), QPoint(166, 90));
    m_cancel->setObjectName(QStringLiteral("JButton2"));
    m_cancel->setCancel(true);
    m_cancel->setModalResult(jmrCancel);
}

void TestJButton::cleanup()
{
    m_dialog.reset();
    m_host.reset();
}

// Leaves the dialog active with the focus in the edit box, the state from which the keyboard tests
// start. A failing check in here records the failure but returns only from this helper, so the
// calling test still runs on.
void TestJButton::showDialog()
{
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    m_edit->setFocus();
    // Focus can arrive only after events have been processed, so this polls instead of checking
    // once.
    QTRY_COMPARE(QApplication::focusWidget(), m_edit);
}

void TestJButton::newButtonDefaults()
{
    // Built without makeButton(), so that the button's own colours are seen and not the test
    // palette.
    JButton button;
    QCOMPARE(button.size(), QSize(75, 22));
    QCOMPARE(button.colorTop(), QColor(238, 238, 238));
    QCOMPARE(button.colorBottom(), QColor(209, 209, 212));
    QCOMPARE(button.colorFrame(), QColor(136, 140, 144));
    QCOMPARE(button.colorDisableFont(), QColor(136, 140, 144));
    QCOMPARE(button.colorHotTrack(), QColor(154, 178, 213));
    QVERIFY(!button.isDefault());
    QVERIFY(!button.isCancel());
    QVERIFY(!button.isActive());
    QCOMPARE(button.modalResult(), jmrNone);
    QVERIFY(!button.hotTrack());
    QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
    QVERIFY(button.shortCut().isEmpty());
}

void TestJButton::blendTruncates_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<double>("wa");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("wb");
    QTest::addColumn<QColor>("expected");
    // The halves of green 243 and 230 add up to 236.5, and the expected 236 shows that the
    // fraction is dropped.
    QTest::newRow("middle") << kTop << 0.5 << kBottom << 0.5 << QColor(235, 236, 239);
    QTest::newRow("top corner") << kTop << 0.8 << kFrame << 0.2 << QColor(219, 222, 226);
    QTest::newRow("bottom corner") << kBottom << 0.8 << kFrame << 0.2 << QColor(211, 211, 211);
    // Black adds nothing here, so the result is 0.3 of the top colour: 72.9 becomes 72 and 74.7
    // becomes 74. Rounding would give 73 and 75.
    QTest::newRow("black hot") << QColor(0, 0, 0) << 0.7 << kTop << 0.3 << QColor(72, 72, 74);
}

void TestJButton::blendTruncates()
{
    QFETCH(QColor, a);
    QFETCH(double, wa);
    QFETCH(QColor, b);
    QFETCH(double, wb);
    QFETCH(QColor, expected);
    QCOMPARE(JButton::blend(a, wa, b, wb), expected);
}

void TestJButton::gradientRowsAtHeight22()
{
    // The list has one entry per pixel row of the button, frame rows included, so an index is also
    // a y coordinate. Only rows 1 to 20 show the face; 0 and 21 lie under the frame.
    const QList<QColor> rows = JButton::gradientRows(kTop, kBottom, 22);
    QCOMPARE(rows.size(), 22);
    QCOMPARE(rows.at(1), kTop);
    // The gradient starts late: the first two face rows both carry the pure top colour.
    QCOMPARE(rows.at(2), kTop);
    for (int y = 1; y <= 20; ++y)
        QCOMPARE(rows.at(y), faceRow(kTop, kBottom, 22, y));
    // The last row is about a tenth of the top colour and nine tenths of the bottom one.
    const QColor last = rows.at(20);
    // For red, 0.1 * 240 + 0.9 * 230 gives 231. The tolerance of 1 absorbs truncation, since blue
    // comes to 231.9.
    QVERIFY(qAbs(last.red() - 231) <= 1);
    QVERIFY(qAbs(last.green() - 231) <= 1);
    QVERIFY(qAbs(last.blue() - 231) <= 1);
    QVERIFY(last != kBottom);
}

void TestJButton::faceRowsAndFrame()
{
    const QImage image = grabOf(m_button);
    QCOMPARE(image.size(), QSize(75, 22));
    const int w = 75;
    const int h = 22;
    // The frame, apart from the softened corners.
    for (int x = 2; x <= w - 3; ++x) {
        QCOMPARE(at(image, x, 0), kFrame);
        QCOMPARE(at(image, x, h - 1), kFrame);
    }
    for (int y = 2; y <= h - 3; ++y) {
        QCOMPARE(at(image, 0, y), kFrame);
        QCOMPARE(at(image, w - 1, y), kFrame);
    }
    // Face rows clear of the caption: whole rows above and below it, and the side columns.
    for (int y : {1, 2, 3, 18, 19, 20}) {
        for (int x = 2; x <= w - 3; ++x)
            QCOMPARE(at(image, x, y), faceRow(kTop, kBottom, h, y));
    }
    // Rows 1 and 20 are skipped, as their pixels at x = 1 and x = 73 are corner blends. The
    // columns listed lie outside the caption, which is 65 pixels wide and starts at x = 5.
    for (int y = 2; y <= h - 3; ++y) {
        for (int x : {1, 2, 3, 4, w - 5, w - 4, w - 3, w - 2})
            QCOMPARE(at(image, x, y), faceRow(kTop, kBottom, h, y));
    }
    QCOMPARE(at(image, 10, 1), QColor(240, 243, 249));
    QCOMPARE(at(image, 10, 2), QColor(240, 243, 249));
}

void TestJButton::cornerPixels()
{
    const QImage image = grabOf(m_button);
    const int w = 75;
    const int h = 22;
    // Each corner is softened by three blends of face and frame. The outermost pixel is 80 percent
    // face, the diagonal one inside it 60 percent, and the two beside it on the edge only 30
    // percent. Upper corners blend with the top colour and lower ones with the bottom colour.
    const QColor outerTop = mix(kTop, 0.8, kFrame, 0.2);
    const QColor outerBottom = mix(kBottom, 0.8, kFrame, 0.2);
    QCOMPARE(at(image, 0, 0), outerTop);
    QCOMPARE(at(image, w - 1, 0), outerTop);
    QCOMPARE(at(image, 0, h - 1), outerBottom);
    QCOMPARE(at(image, w - 1, h - 1), outerBottom);
    const QColor innerTop = mix(kTop, 0.6, kFrame, 0.4);
    const QColor innerBottom = mix(kBottom, 0.6, kFrame, 0.4);
    QCOMPARE(at(image, 1, 1), innerTop);
    QCOMPARE(at(image, w - 2, 1), innerTop);
    QCOMPARE(at(image, 1, h - 2), innerBottom);
    QCOMPARE(at(image, w - 2, h - 2), innerBottom);
    const QColor edgeTop = mix(kTop, 0.3, kFrame, 0.7);
    const QColor edgeBottom = mix(kBottom, 0.3, kFrame, 0.7);
    for (const QPoint &p : {QPoint(1, 0), QPoint(w - 2, 0), QPoint(0, 1), QPoint(w - 1, 1)})
        QCOMPARE(at(image, p.x(), p.y()), edgeTop);
    for (const QPoint &p :
         {QPoint(1, h - 1), QPoint(w - 2, h - 1), QPoint(0, h - 2), QPoint(w - 1, h - 2)})
        QCOMPARE(at(image, p.x(), p.y()), edgeBottom);
}

// A pressed face runs from the bottom colour towards the middle colour, instead of from top to
// bottom. The release must bring the normal gradient back.
void TestJButton::pressedRows()
{
    m_host->show();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    const QImage image = grabOf(m_button);
    QCOMPARE(at(image, 10, 1), QColor(230, 230, 230));
    QCOMPARE(at(image, 10, 2), QColor(230, 230, 230));
    QColor previous = at(image, 10, 1);
    for (int y = 1; y <= 20; ++y) {
        // Column 2 is left of the caption and inside the blended corner pixels, so it shows bare
        // face in every row from 1 to 20.
        const QColor row = at(image, 2, y);
        QCOMPARE(row, faceRow(kBottom, kMiddle, 22, y));
        // Rising towards the middle colour without reaching it.
        QVERIFY(row.red() >= previous.red() && row.blue() >= previous.blue());
        QVERIFY(row.red() <= kMiddle.red() && row.green() <= kMiddle.green() &&
                row.blue() <= kMiddle.blue());
        QVERIFY(row != kMiddle);
        previous = row;
    }
    // The corner blends keep the unpressed colours.
    QCOMPARE(at(image, 0, 0), mix(kTop, 0.8, kFrame, 0.2));
    QCOMPARE(at(image, 1, 1), mix(kTop, 0.6, kFrame, 0.4));
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    QCOMPARE(at(grabOf(m_button), 10, 1), kTop);
}

// The look and the click are decided separately: dragging off keeps the button drawn as pressed,
// yet letting go out there must not click.
void TestJButton::pressedLookStaysWhenMouseLeaves()
{
    m_host->show();
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    // Built by hand so that the left button is reported as still held while no button caused the
    // event, as in a real drag. The point (150, 40) is well outside the 75 by 22 button.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 40), m_button->mapToGlobal(QPointF(150, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_button, &move);
    QCOMPARE(at(grabOf(m_button), 10, 1), kBottom);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(150, 40));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(at(grabOf(m_button), 10, 1), kTop);
}

void TestJButton::releaseOverButtonClicks()
{
    m_host->show();
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    QCOMPARE(clicked.count(), 1);
    // The right button does nothing.
    QTest::mouseClick(m_button, Qt::RightButton, {}, QPoint(30, 10));
    QCOMPARE(clicked.count(), 1);
}

// The hot frame is a second ring one pixel inside the normal frame, with softened corners of its
// own.
void TestJButton::hotFrame()
{
    m_button->setHotTrack(true);
    m_button->setColorHotTrack(QColor(154, 178, 213));
    const QColor hot(154, 178, 213);
    // Enter and leave are sent straight to the button, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(m_button, &enter);
    const QImage image = grabOf(m_button);
    const int w = 75;
    const int h = 22;
    // The straight parts start at 3 because positions 1 and 2 on each side belong to the corner
    // blends.
    for (int x = 3; x <= w - 4; ++x) {
        QCOMPARE(at(image, x, 1), hot);
        QCOMPARE(at(image, x, h - 2), hot);
    }
    for (int y = 3; y <= h - 4; ++y) {
        QCOMPARE(at(image, 1, y), hot);
        QCOMPARE(at(image, w - 2, y), hot);
    }
    // These blends mix the hot colour with the face, not with the frame: 0.7 hot just inside the
    // ring's corner, 0.4 on the corner itself and 0.8 on its two neighbours along the ring.
    QCOMPARE(at(image, 2, 2), mix(hot, 0.7, kTop, 0.3));
    QCOMPARE(at(image, w - 3, 2), mix(hot, 0.7, kTop, 0.3));
    QCOMPARE(at(image, 1, 1), mix(hot, 0.4, kTop, 0.6));
    QCOMPARE(at(image, w - 2, 1), mix(hot, 0.4, kTop, 0.6));
    for (const QPoint &p : {QPoint(1, 2), QPoint(w - 2, 2), QPoint(2, 1), QPoint(w - 3, 1)})
        QCOMPARE(at(image, p.x(), p.y()), mix(hot, 0.8, kTop, 0.2));
    QCOMPARE(at(image, 2, h - 3), mix(hot, 0.7, kBottom, 0.3));
    QCOMPARE(at(image, 1, h - 2), mix(hot, 0.4, kBottom, 0.6));
    for (const QPoint &p :
         {QPoint(1, h - 3), QPoint(w - 2, h - 3), QPoint(2, h - 2), QPoint(w - 3, h - 2)})
        QCOMPARE(at(image, p.x(), p.y()), mix(hot, 0.8, kBottom, 0.2));
    // Hot does not soften the frame's own corners.
    QCOMPARE(at(image, 1, 0), kFrame);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_button, &leave);
    QCOMPARE(at(grabOf(m_button), 5, 1), kTop);
}

// Sending the focus events directly tests the painting alone, with no need for an active window.
void TestJButton::focusRectangle()
{
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(m_button, &focusIn);
    const QImage image = grabOf(m_button);
    // Inversion of the top colour (240, 243, 249), for example, gives (15, 12, 6).
    const auto inverted = [](const QColor &c) {
        return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
    };
    // Dotted: every other pixel of the outline (2,2)-(72,19) inverts the face.
    for (int x = 2; x <= 72; ++x) {
        const QColor face2 = faceRow(kTop, kBottom, 22, 2);
        const QColor face19 = faceRow(kTop, kBottom, 22, 19);
        // A pixel is inverted when x + y is even. In row 2 that means the even columns, in row 19
        // the odd ones.
        QCOMPARE(at(image, x, 2), x % 2 == 0 ? inverted(face2) : face2);
        QCOMPARE(at(image, x, 19), (x + 19) % 2 == 0 ? inverted(face19) : face19);
    }
    for (int y = 3; y <= 18; ++y) {
        const QColor face = faceRow(kTop, kBottom, 22, y);
        // Columns 2 and 72 are both even, so here the parity of y alone decides.
        QCOMPARE(at(image, 2, y), y % 2 == 0 ? inverted(face) : face);
        QCOMPARE(at(image, 72, y), y % 2 == 0 ? inverted(face) : face);
        // Column 73 lies just right of the rectangle and must stay plain.
        QCOMPARE(at(image, 73, y), face);
    }
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(m_button, &focusOut);
    QCOMPARE(at(grabOf(m_button), 2, 2), faceRow(kTop, kBottom, 22, 2));
}

// The caption may use the button's width less 5 pixels on each side, 75 - 10 = 65.
void TestJButton::longCaptionEndsInEllipsis()
{
    m_button->setText(QStringLiteral("&Connection properties..."));
    const QString shown =
        JButton::elidedCaption(m_button->captionFont(), m_button->text(), 75 - 10);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // The marker survives the shortening, so the mnemonic can still be underlined.
    QVERIFY(shown.startsWith(QLatin1String("&Co")));
    // The ampersand is not drawn, so it is removed before the width is measured.
    QVERIFY(
        QFontMetrics(m_button->font()).horizontalAdvance(QString(shown).remove(QLatin1Char('&'))) <=
        65);
    // Nothing is written outside the caption rectangle.
    const QImage image = grabOf(m_button);
    for (int y = 1; y <= 20; ++y) {
        for (int x : {1, 2, 3, 4, 70, 71, 72, 73}) {
            // The four corner pixels of the face are blends and would not match the plain
            // gradient.
            if ((x == 1 || x == 73) && (y == 1 || y == 20))
                continue;
            QCOMPARE(at(image, x, y), faceRow(kTop, kBottom, 22, y));
        }
    }
    // A caption that fits is kept whole.
    QCOMPARE(JButton::elidedCaption(m_button->captionFont(), QStringLiteral("&OK"), 65),
             QStringLiteral("&OK"));
}

// Both captions show the same letters, so additional ink can come only from the underline.
void TestJButton::mnemonicIsUnderlined()
{
    const QImage withMnemonic = grabOf(m_button);
    m_button->setText(QStringLiteral("OK"));
    const QImage plain = grabOf(m_button);
    // The same glyphs, plus the underline below the O.
    QVERIFY(withMnemonic != plain);
    // The area spans x 5 to 69 and y 4 to 17: the full caption width, clear of the frame and the
    // corners.
    QVERIFY(inkIn(withMnemonic, QRect(5, 4, 65, 14)).count >
            inkIn(plain, QRect(5, 4, 65, 14)).count);
}

// Ink counts stand in for font weight: a bold caption covers more pixels than a regular one in the
// same area.
void TestJButton::disabledDefaultCaption()
{
    const Ink regular = inkIn(grabOf(m_button), QRect(5, 4, 65, 14));
    m_button->setDefault(true);
    const Ink bold = inkIn(grabOf(m_button), QRect(5, 4, 65, 14));
    QVERIFY(bold.count > regular.count);
    // Shows that the enabled caption is really dark, so that the limit of 136 further down tells
    // the two states apart.
    QVERIFY(regular.darkest < 60);
    m_button->setEnabled(false);
    const Ink disabled = inkIn(grabOf(m_button), QRect(5, 4, 65, 14));
    // Still bold, and never darker than the disabled caption colour.
    QVERIFY(disabled.count > regular.count);
    // Antialiased pixels lie between the light face and the text colour, so no channel should fall
    // below the lowest one of that colour.
    QVERIFY(disabled.darkest >= 136);
}

// Each value both selects the branch that sets up the state and completes the reference name, such
// as "jbutton-pressed". The two have to change together.
void TestJButton::referenceImages_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("normal") << QStringLiteral("normal");
    QTest::newRow("pressed") << QStringLiteral("pressed");
    QTest::newRow("focused") << QStringLiteral("focused");
    QTest::newRow("hot") << QStringLiteral("hot");
}

void TestJButton::referenceImages()
{
    QFETCH(QString, state);
    // With no caption, the stored pictures do not depend on how the fonts are rendered.
    m_button->setText(QString());
    m_host->show();
    // "normal" matches none of the branches and is grabbed as it stands.
    if (state == QLatin1String("pressed")) {
        QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(30, 10));
    } else if (state == QLatin1String("focused")) {
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(m_button, &focusIn);
    } else if (state == QLatin1String("hot")) {
        m_button->setHotTrack(true);
        m_button->setColorHotTrack(QColor(154, 178, 213));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(m_button, &enter);
    }
    OVIK_COMPARE_REFERENCE(grabOf(m_button), QStringLiteral("jbutton-") + state);
}

// The key goes to the edit box, not to the button, so this covers the way from the focused child
// to the dialog's cancel button.
void TestJButton::escapeClicksCancelButton()
{
    showDialog();
    QSignalSpy cancelled(m_cancel, &QAbstractButton::clicked);
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(accepted.count(), 0);
    // Polled, because the dialog may close only after the key event has returned.
    QTRY_VERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(jmrCancel));
}

void TestJButton::returnClicksDefaultButton()
{
    showDialog();
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    QVERIFY(m_ok->isActive());
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    QTRY_VERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(jmrOk));
}

// Enter on the keypad carries a modifier flag, and it must still count as a plain Return. Control
// with Return, in contrast, is expected to do nothing.
void TestJButton::returnInModalDialogEndsItWithResult()
{
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    // exec() blocks, so the key press is queued beforehand and delivered by the dialog's own event
    // loop.
    QTimer::singleShot(0, m_edit, [this] {
        m_edit->setFocus();
        QTest::keyClick(m_edit, Qt::Key_Enter, Qt::KeypadModifier);
    });
    // Ends a run that went wrong instead of hanging it.
    QTimer::singleShot(5000, m_dialog.get(), [this] { m_dialog->done(-1); });
    QCOMPARE(m_dialog->exec(), int(jmrOk));
    QCOMPARE(accepted.count(), 1);
}

// A focused check box takes the active flag away from the default button, and Return then reaches
// no button at all.
void TestJButton::returnWithCheckBoxFocusedClicksNothing()
{
    showDialog();
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    QSignalSpy cancelled(m_cancel, &QAbstractButton::clicked);
    QSignalSpy helped(m_help, &QAbstractButton::clicked);
    m_check->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_check);
    QVERIFY(!m_ok->isActive());
    QTest::keyClick(m_check, Qt::Key_Return);
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(cancelled.count(), 0);
    QCOMPARE(helped.count(), 0);
    // Lets a close that was queued take effect, so that the visibility check cannot pass too
    // early.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_dialog->isVisible());
    // Back in the edit box, Return reaches the default button again.
    m_edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_edit);
    QVERIFY(m_ok->isActive());
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
}

// The default button is active while it or a widget that is not a button, like the edit box, has
// the focus, but the check box is an exception. Another focused JButton takes the flag over, even
// though it is not the default.
void TestJButton::activeFlagFollowsFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("okActive");
    QTest::addColumn<bool>("helpActive");
    QTest::newRow("edit box") << QStringLiteral("Edit1") << true << false;
    QTest::newRow("check box") << QStringLiteral("CheckBox1") << false << false;
    QTest::newRow("other button") << QStringLiteral("JButton3") << false << true;
    QTest::newRow("default button") << QStringLiteral("JButton1") << true << false;
    QTest::newRow("cancel button") << QStringLiteral("JButton2") << false << false;
}

void TestJButton::activeFlagFollowsFocus()
{
    QFETCH(QString, focus);
    QFETCH(bool, okActive);
    QFETCH(bool, helpActive);
    showDialog();
    auto *target = m_dialog->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QCOMPARE(m_ok->isActive(), okActive);
    QCOMPARE(m_help->isActive(), helpActive);
}

// The focused button takes precedence over the default one. It has no modal result, so the dialog
// must stay open as well.
void TestJButton::returnOnFocusedButtonClicksIt()
{
    showDialog();
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    QSignalSpy helped(m_help, &QAbstractButton::clicked);
    m_help->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_help);
    QTest::keyClick(m_help, Qt::Key_Return);
    QCOMPARE(helped.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_dialog->isVisible());
}

void TestJButton::altMnemonicClicks()
{
    showDialog();
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    QSignalSpy cancelled(m_cancel, &QAbstractButton::clicked);
    // Alt+C comes from the "&C" in the caption and works although the focus is in the edit box. It
    // has to set the same result as a mouse click.
    QTest::keyClick(m_edit, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QTRY_VERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(jmrCancel));
}

// Space behaves like the mouse button: the press changes only the look, and the click follows on
// release.
void TestJButton::spacePressesAndClicksOnRelease()
{
    showDialog();
    QSignalSpy helped(m_help, &QAbstractButton::clicked);
    m_help->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_help);
    QTest::keyPress(m_help, Qt::Key_Space);
    QCOMPARE(helped.count(), 0);
    QCOMPARE(at(grabOf(m_help), 10, 1), kBottom);
    QTest::keyRelease(m_help, Qt::Key_Space);
    QCOMPARE(helped.count(), 1);
    QCOMPARE(at(grabOf(m_help), 10, 1), kTop);
}

void TestJButton::disabledDefaultIgnoresReturn()
{
    showDialog();
    // Disabled only after showing, so the default button was available when the dialog opened.
    m_ok->setEnabled(false);
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(accepted.count(), 0);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_dialog->isVisible());
}

void TestJButton::firstCancelButtonInControlOrderWins()
{
    // Now two buttons have the cancel flag. Escape must click just one of them, the one created
    // first in init().
    m_help->setCancel(true);
    showDialog();
    QSignalSpy helped(m_help, &QAbstractButton::clicked);
    QSignalSpy cancelled(m_cancel, &QAbstractButton::clicked);
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QCOMPARE(helped.count(), 1);
    QCOMPARE(cancelled.count(), 0);
}

// The modal result is already stored when the clicked handlers run, and the dialog looks at it
// again afterwards. A handler can therefore veto the closing by resetting the result to jmrNone,
// for instance when input is not valid.
void TestJButton::clickHandlerCanKeepDialogOpen()
{
    showDialog();
    connect(m_ok, &QAbstractButton::clicked, m_dialog.get(), [this] {
        QCOMPARE(m_dialog->result(), int(jmrOk));
        m_dialog->setResult(jmrNone);
    });
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    // Gives a pending close every chance to run before the dialog is declared still open.
    QCoreApplication::processEvents();
    QVERIFY(m_dialog->isVisible());
}

void TestJButton::buttonWithoutModalResultLeavesDialogOpen()
{
    showDialog();
    QSignalSpy helped(m_help, &QAbstractButton::clicked);
    QTest::mouseClick(m_help, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(helped.count(), 1);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(jmrNone));
}

void TestJButton::escapeWithModifierIsIgnored()
{
    showDialog();
    QSignalSpy cancelled(m_cancel, &QAbstractButton::clicked);
    QSignalSpy accepted(m_ok, &QAbstractButton::clicked);
    QTest::keyClick(m_edit, Qt::Key_Escape, Qt::ShiftModifier);
    // A modifier turns off both keys: Shift+Escape must not cancel and Ctrl+Return must not
    // accept.
    QTest::keyClick(m_edit, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(cancelled.count(), 0);
    QCOMPARE(accepted.count(), 0);
}

void TestJButton::setDefaultUpdatesActiveFlag()
{
    showDialog();
    QVERIFY(!m_help->isActive());
    // The flag has to follow at once, without a change of focus.
    m_help->setDefault(true);
    QVERIFY(m_help->isActive());
    // Leaves m_help as the only default button, so the Return below has a single possible target.
    m_ok->setDefault(false);
    QVERIFY(!m_ok->isActive());
    QSignalSpy helped(m_help, &QAbstractButton::clicked);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(helped.count(), 1);
}

// Covers only the stored text, including the way back to empty; no key is pressed here.
void TestJButton::shortCutKeepsItsText()
{
    m_button->setShortCut(QStringLiteral("Ctrl+S"));
    QCOMPARE(m_button->shortCut(), QStringLiteral("Ctrl+S"));
    m_button->setShortCut(QString());
    QVERIFY(m_button->shortCut().isEmpty());
}

QTEST_MAIN(TestJButton)
#include "tst_jbutton.moc"
