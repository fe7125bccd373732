// The tiled bevel on its pixels: the sunken outer ring and the raised inner ring of
// a field panel and of a line edit, the fill inside, and the "*" of password edits.

#include "ui/widgets/tilebevel.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QColor fill(249, 249, 250);

// The rings along each side of a w x h box, and the fill inside.
void checkBevel(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    const QColor shadow = TileBevel::shadow();
    const QColor light = TileBevel::light();
    const struct {
        QPoint at;
        QColor colour;
        const char *what;
    } pixels[] = {
        {{0, 0}, shadow, "outer top left"},
        {{w / 2, 0}, shadow, "outer top"},
        {{0, h / 2}, shadow, "outer left"},
        {{w - 1, h / 2}, light, "outer right"},
        {{w / 2, h - 1}, light, "outer bottom"},
        {{w - 1, h - 1}, light, "outer bottom right"},
        {{w - 1, 0}, light, "outer top right"},
        {{1, 1}, light, "inner top left"},
        {{w / 2, 1}, light, "inner top"},
        {{1, h / 2}, light, "inner left"},
        {{w - 2, h / 2}, shadow, "inner right"},
        {{w / 2, h - 2}, shadow, "inner bottom"},
        {{2, 2}, fill, "fill"},
        {{w - 3, h - 3}, fill, "fill"},
    };
    for (const auto &pixel : pixels)
        QVERIFY2(image.pixelColor(pixel.at) == pixel.colour,
                 qPrintable(QStringLiteral("%1 at %2,%3 is %4")
                                .arg(QLatin1String(pixel.what))
                                .arg(pixel.at.x())
                                .arg(pixel.at.y())
                                .arg(image.pixelColor(pixel.at).name())));
}

} // namespace

class TestTileBevel : public QObject
{
    Q_OBJECT
private slots:
    void panel();
    void lineEdit_data();
    void lineEdit();
    void passwordsShowStars();
};

void TestTileBevel::panel()
{
    TileBevelPanel panel(fill);
    panel.resize(210, 21);
    checkBevel(panel.grab().toImage());
    QCOMPARE(panel.contentsRect(), QRect(2, 2, 206, 17));
}

void TestTileBevel::lineEdit_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("idle") << false << true;
    QTest::newRow("focused") << true << true;
    QTest::newRow("disabled") << false << false;
}

void TestTileBevel::lineEdit()
{
    QFETCH(bool, focused);
    QFETCH(bool, enabled);
    QWidget window;
    window.resize(260, 40);
    auto *edit = new QLineEdit(&window);
    TileBevel::apply(edit, fill);
    edit->setGeometry(8, 8, 235, 21);
    edit->setEnabled(enabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (focused) {
        window.activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
    }
    // Empty, so the caret and the text leave the corners alone.
    QImage image = edit->grab().toImage();
    checkBevel(image);
}

void TestTileBevel::passwordsShowStars()
{
    QLineEdit edit;
    TileBevel::apply(&edit, fill);
    edit.setEchoMode(QLineEdit::Password);
    edit.setText(QStringLiteral("abc"));
    QCOMPARE(edit.displayText(), QStringLiteral("***"));
}

QTEST_MAIN(TestTileBevel)
#include "tst_tilebevel.moc"
