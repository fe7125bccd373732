// The welcome dialog on a screen scaled by two, where the words run wider than at the
// designed size: every line of its texts shows; a text that wraps onto more lines pushes
// what lies below it down and the dialog grows, rather than the text being cut.

#include "ui/tformwelcome.h"
#include "ui/widgets/jbutton.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

class TestFormWelcome : public QObject
{
    Q_OBJECT
private slots:
    void textsAreNeverCut();
};

void TestFormWelcome::textsAreNeverCut()
{
    TFormWelcome dialog(QStringLiteral("1.2.3.4"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.devicePixelRatioF(), 2.0);

    auto *step1 = dialog.findChild<QLabel *>(QStringLiteral("Label3"));
    auto *step2 = dialog.findChild<QLabel *>(QStringLiteral("Label4"));
    auto *step2Picture = dialog.findChild<QLabel *>(QStringLiteral("ImageStep2"));
    auto *proceed = dialog.findChild<JButton *>(QStringLiteral("JButton1"));
    QVERIFY(step1 && step2 && step2Picture && proceed);
    QVERIFY(step1->text().endsWith(QStringLiteral("@username")));
    for (QLabel *text : {step1, step2}) {
        QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                 qPrintable(text->objectName()));
    }
    QVERIFY(step1->geometry().bottom() < step2Picture->y());
    QVERIFY(step1->geometry().bottom() < step2->y());
    QVERIFY(step2->geometry().bottom() < proceed->y());
    QVERIFY(proceed->geometry().bottom() < dialog.height() - 7);
    QCOMPARE(dialog.width(), 310);
}

int main(int argc, char **argv)
{
    // The scale at which the first step used to lose its last line.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestFormWelcome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formwelcome.moc"
