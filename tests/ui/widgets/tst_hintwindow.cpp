/*
 * Checks the hint window by itself, without a manager: the size computed for a text, the geometry
 * once shown, and the painted pixels. calcHintRect comes first, as it stores the text and returns
 * a rectangle at the origin; the test moves that rectangle into place and hands it to
 * activateHint, which adds 4 pixels of height. Expected sizes are computed from the window's own
 * fonts, so they hold whichever font is installed.
 */
#include "ui/widgets/hintwindow.h"
#include "ui/widgets/uifont.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

const QColor kFrame(91, 144, 196);
const QColor kLabel(191, 209, 234);
const QColor kBody(249, 249, 250);

QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// The fixed format without alpha lets pixels be compared as exact opaque colours.
QImage grabOf(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestHintWindow : public QObject
{
    Q_OBJECT

private slots:
    void fontAndName();
    void rectangleFollowsText();
    void lineBreaksAreNotHonoured();
    void frameLabelColumnAndBody();
    void keptOnTheScreen();
};

void TestHintWindow::fontAndName()
{
    HintWindow hint;
    QCOMPARE(hint.objectName(), QStringLiteral("HintWindow"));
    QCOMPARE(hint.font().pixelSize(), UiFont::tahoma(8).pixelSize());
    QVERIFY(hint.boldFont().bold());
    QVERIFY(hint.windowFlags().testFlag(Qt::ToolTip));
    QVERIFY(hint.testAttribute(Qt::WA_ShowWithoutActivating));
}

// The width is the label column g, 16 pixels of margin and the text. If "Hint" measures 22 and the
// text 140, that is 30 + 16 + 140 = 186. A font height of 13 gives a rectangle 15 high and a
// window 19 high.
void TestHintWindow::rectangleFollowsText()
{
    HintWindow hint;
    const QString text = QStringLiteral("Enter name or phone number");
    const QRect rect = hint.calcHintRect(800, text, {});
    const int g = QFontMetrics(hint.boldFont()).horizontalAdvance(QStringLiteral("Hint")) + 8;
    const QFontMetrics regular(hint.font());
    QCOMPARE(rect.topLeft(), QPoint(0, 0));
    QCOMPARE(rect.width(), g + 16 + regular.horizontalAdvance(text));
    QCOMPARE(rect.height(), regular.height() + 2);
    QCOMPARE(hint.hintText(), text);

    hint.activateHint(rect.translated(100, 120));
    QCOMPARE(hint.geometry(), QRect(100, 120, rect.width(), rect.height() + 4));
    QVERIFY(hint.isVisible());
}

// A line break must measure exactly like the space in the other text.
void TestHintWindow::lineBreaksAreNotHonoured()
{
    HintWindow hint;
    const QRect one = hint.calcHintRect(800, QStringLiteral("first second"), {});
    const QRect two = hint.calcHintRect(800, QStringLiteral("first\nsecond"), {});
    QCOMPARE(two.height(), one.height());
    QCOMPARE(two.width(), one.width());
}

void TestHintWindow::frameLabelColumnAndBody()
{
    HintWindow hint;
    const QRect rect = hint.calcHintRect(800, QStringLiteral("Show user list"), {});
    hint.activateHint(rect.translated(50, 50));
    const QImage image = grabOf(&hint);
    const int w = image.width();
    const int h = image.height();
    QCOMPARE(QSize(w, h), QSize(rect.width(), rect.height() + 4));
    for (int x = 0; x < w; ++x) {
        QCOMPARE(at(image, x, 0), kFrame);
        QCOMPARE(at(image, x, h - 1), kFrame);
    }
    for (int y = 0; y < h; ++y) {
        QCOMPARE(at(image, 0, y), kFrame);
        QCOMPARE(at(image, w - 1, y), kFrame);
    }
    // Client row 0 and the bottom client rows hold no text: the column and the body show.
    const int g = QFontMetrics(hint.boldFont()).horizontalAdvance(QStringLiteral("Hint")) + 8;
    // The frame row, one client row and the font height. With a height of 13 this is 15 in an
    // image 19 high, so rows 1, 16 and 17 are checked, and row 18 is the frame.
    const int textBottom = 1 + 1 + QFontMetrics(hint.font()).height();
    for (int y : {1, textBottom + 1, h - 2}) {
        for (int x = 1; x <= g; ++x)
            QCOMPARE(at(image, x, y), kLabel);
        for (int x = g + 1; x < w - 1; ++x)
            QCOMPARE(at(image, x, y), kBody);
    }
    // The column edge runs down the whole client height.
    for (int y = 1; y < h - 1; ++y) {
        QCOMPARE(at(image, 1, y), kLabel);
        QCOMPARE(at(image, w - 2, y), kBody);
    }
}

void TestHintWindow::keptOnTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    HintWindow hint;
    const QRect rect = hint.calcHintRect(800, QStringLiteral("Select country"), {});
    // Asks for a place that would run off the right and bottom edges. The window must be moved
    // back until its last column and row are the screen's, keeping its full height.
    hint.activateHint(rect.translated(area.right() - 5, area.bottom() - 3));
    QCOMPARE(hint.geometry().right(), area.right());
    QCOMPARE(hint.geometry().bottom(), area.bottom());
    QCOMPARE(hint.height(), rect.height() + 4);
}

QTEST_MAIN(TestHintWindow)
#include "tst_hintwindow.moc"
