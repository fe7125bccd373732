/*
 * Checks the size, position and painting of a hint window against values worked out from its font
 * and from a picture widget. Each test first asks calcHintRect for a rectangle. The painting test
 * then passes that rectangle, shifted, to activateHint and reads single pixels of a grab.
 */
#include "ui/widgets/infohintwindow.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QToolTip>

namespace {

const QColor kFrame(91, 144, 196);
const QColor kBody(249, 249, 250);

// The two line breaks split the text into three lines, which the expected line count and height
// rely on.
const QString kHint = QStringLiteral(
    "Use SHIFT or CTRL keys to select\nmultiple contacts to delete or\nmove to group.");

} // namespace

class TestInfoHintWindow : public QObject
{
    Q_OBJECT

private slots:
    void rectangleHangsUnderTheRightEdge();
    void withoutAControlStartsAtZero();
    void pictureAndBody();
};

void TestInfoHintWindow::rectangleHangsUnderTheRightEdge()
{
    QWidget picture;
    picture.resize(20, 18);
    InfoHintWindow hint;
    QCOMPARE(hint.font(), QToolTip::font());
    const QRect rect = hint.calcHintRect(800, kHint, QVariant::fromValue<QWidget *>(&picture));
    QCOMPARE(hint.lines().size(), 3);
    const QFontMetrics metrics(hint.font());
    int widest = 0;
    for (const QString &line : hint.lines())
        widest = std::max(widest, metrics.horizontalAdvance(line));
    QCOMPARE(rect.width(), widest + 44);
    QCOMPARE(rect.height(), metrics.height() * 3 + 8);
    // Left plus width is the edge just past the rectangle, and it has to meet the picture's width
    // of 20.
    QCOMPARE(rect.left() + rect.width(), 20);
    QCOMPARE(rect.top(), 0);
}

void TestInfoHintWindow::withoutAControlStartsAtZero()
{
    InfoHintWindow hint;
    const QRect rect = hint.calcHintRect(800, kHint, {});
    QCOMPARE(rect.left(), 0);
}

void TestInfoHintWindow::pictureAndBody()
{
    InfoHintWindow hint;
    const QRect rect = hint.calcHintRect(800, kHint, {});
    hint.activateHint(rect.translated(30, 30));
    const QImage image = hint.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(QColor(image.pixel(0, 0)), kFrame);
    // No label column: the body from the left edge, and the picture at client (8,4).
    for (int y = 1; y < image.height() - 1; ++y)
        QCOMPARE(QColor(image.pixel(1, y)), kBody);
    QImage expected(16, 16, QImage::Format_RGB32);
    expected.fill(kBody);
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, InfoHintWindow::picture());
    }
    // The client area starts one pixel inside the frame, so client (8,4) is image (9,5).
    QCOMPARE(image.copy(9, 5, 16, 16), expected);
    // Without this, a blank picture would let the comparison above pass with nothing drawn.
    QVERIFY(QColor(expected.pixel(8, 8)) != kBody);
    // Row 3 of the client (above the picture and the first line) is all body.
    for (int x = 1; x < image.width() - 1; ++x)
        QCOMPARE(QColor(image.pixel(x, 4)), kBody);
}

QTEST_MAIN(TestInfoHintWindow)
#include "tst_infohintwindow.moc"
