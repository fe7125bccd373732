// What the four dialogs share and where each puts its controls, checked offscreen on
// the widgets and on their pixels: the client size, the header picture's rows, the
// logo in the top right corner, the bottom strip, the bold Tahoma labels, the
// default and cancel buttons and every control's place at 96 dpi.

#include "core/session.h"
#include "settings/proxysettings.h"
#include "support/recordinguserfeedback.h"
#include "ui/dialogs/tformaddcontact.h"
#include "ui/dialogs/tformchangepassword.h"
#include "ui/dialogs/tformgroup.h"
#include "ui/dialogs/tforminternetoptions.h"
#include "ui/widgets/jbutton.h"

#include <QLabel>
#include <QTest>

#include <functional>

namespace {

// A control's place; a size of -1 x -1 means only the position is given.
struct Place {
    // The object name by which look() finds the control. The search goes through all levels of
    // children, so a control nested in a panel is found as well.
    QString name;
    QRect rect;
};

// Holds what the factories below hand to the dialogs' constructors by reference. It has to live
// longer than the dialog made from it.
struct Pieces {
    Session session;
    RecordingUserFeedback feedback;
    ProxySettings proxy;
};

using Factory = std::function<QDialog *(Pieces &)>;

// Rows of the header picture from the top: (count, colour).
const QList<std::pair<int, QColor>> headerRows{
    {25, QColor(105, 147, 204)}, {2, QColor(133, 175, 217)},
    {2, QColor(105, 147, 204)},  {2, Qt::white},
    {5, QColor(91, 144, 196)},   {2, Qt::white},
    {1, QColor(133, 175, 217)},  {41, Qt::white}};
// The heights add up to 1 + 2 + 4 = 7, and look() starts reading 7 rows above the bottom edge. A
// change to these rows needs the same change there.
const QList<std::pair<int, QColor>> bottomRows{
    {1, QColor(133, 175, 217)}, {2, Qt::white}, {4, QColor(91, 144, 196)}};

// The width of -1 is the mark look() tests for. QRect keeps the top left corner as given even with
// a negative size, so topLeft() still yields (x, y).
QRect at(int x, int y)
{
    return {x, y, -1, -1};
}

} // namespace

// QTest stores data columns as variants, so a type that Qt does not know must be declared before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Factory)
Q_DECLARE_METATYPE(QList<Place>)

class TestDialogLook : public QObject
{
    Q_OBJECT
private slots:
    void look_data();
    void look();
};

void TestDialogLook::look_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QSize>("client");
    // Free pixels between the logo's right edge and the client's right edge. It differs by dialog:
    // 8, 6, 7 and 7.
    QTest::addColumn<int>("logoRight");
    QTest::addColumn<QString>("okName");
    QTest::addColumn<QString>("cancelName");
    QTest::addColumn<QList<Place>>("places");

    // Places are relative to each control's own parent, as QWidget::geometry() reports them.
    // Phone's (80, 2) is therefore no dialog position, but it fits a box of Panel2's size: 80 +
    // 152 = 232 of 235 across and 2 + 16 = 18 of 21 down. The country button starts where Panel4
    // ends, at 8 + 210 = 218.
    QTest::newRow("contact") << Factory([](Pieces &p) { return new TFormAddContact(p.session); })
                             << QSize(250, 305) << 8 << QStringLiteral("JButton1")
                             << QStringLiteral("JButton2")
                             << QList<Place>{
                                    {QStringLiteral("Label4"), QRect(8, 45, 234, 29)},
                                    {QStringLiteral("Label6"), at(8, 80)},
                                    {QStringLiteral("Panel4"), QRect(8, 96, 210, 21)},
                                    {QStringLiteral("moreCountries"), QRect(218, 96, 24, 20)},
                                    {QStringLiteral("Label2"), at(8, 128)},
                                    {QStringLiteral("Name"), QRect(8, 144, 235, 21)},
                                    {QStringLiteral("Label3"), at(8, 176)},
                                    {QStringLiteral("Panel2"), QRect(8, 192, 235, 21)},
                                    {QStringLiteral("Phone"), QRect(80, 2, 152, 16)},
                                    {QStringLiteral("Block"), at(24, 232)},
                                    {QStringLiteral("JButton1"), QRect(86, 267, 75, 22)},
                                    {QStringLiteral("JButton2"), QRect(166, 267, 75, 22)}};
    // From this row on JButton2 is OK and JButton1 is Cancel, the reverse of the contact dialog.
    // That is why the names are columns and not constants in look().
    QTest::newRow("group") << Factory([](Pieces &) { return new TFormGroup; }) << QSize(249, 138)
                           << 6 << QStringLiteral("JButton2") << QStringLiteral("JButton1")
                           << QList<Place>{{QStringLiteral("Label1"), at(8, 48)},
                                           {QStringLiteral("Edit1"), QRect(8, 64, 233, 21)},
                                           {QStringLiteral("JButton2"), QRect(57, 98, 88, 22)},
                                           {QStringLiteral("JButton1"), QRect(152, 98, 88, 22)}};
    // Edit1 starts one pixel further right than the other two fields but is one pixel narrower, so
    // all three end at the same x: 10 + 231 = 9 + 232 = 241.
    QTest::newRow("password")
        << Factory([](Pieces &p) { return new TFormChangePassword(p.feedback); }) << QSize(252, 244)
        << 7 << QStringLiteral("JButton2") << QStringLiteral("JButton1")
        << QList<Place>{{QStringLiteral("Label1"), at(9, 48)},
                        {QStringLiteral("Label2"), at(9, 96)},
                        {QStringLiteral("Label3"), at(9, 144)},
                        {QStringLiteral("Edit1"), QRect(10, 67, 231, 21)},
                        {QStringLiteral("Edit2"), QRect(9, 115, 232, 21)},
                        {QStringLiteral("Edit3"), QRect(9, 163, 232, 21)},
                        {QStringLiteral("JButton2"), QRect(57, 202, 88, 22)},
                        {QStringLiteral("JButton1"), QRect(152, 202, 88, 22)}};
    // The buttons keep the 7 pixel gap of the two dialogs above: 49 + 88 = 137, and the next
    // button starts at 144.
    QTest::newRow("connection")
        << Factory([](Pieces &p) { return new TFormInternetOptions(p.proxy); }) << QSize(242, 291)
        << 7 << QStringLiteral("JButton2") << QStringLiteral("JButton1")
        << QList<Place>{{QStringLiteral("proxy"), at(10, 56)},
                        {QStringLiteral("Label1"), at(13, 80)},
                        {QStringLiteral("Label2"), at(175, 80)},
                        {QStringLiteral("host"), QRect(9, 96, 160, 21)},
                        {QStringLiteral("port"), QRect(177, 96, 57, 21)},
                        {QStringLiteral("auth"), at(8, 128)},
                        {QStringLiteral("Label3"), at(10, 152)},
                        {QStringLiteral("username"), QRect(9, 168, 224, 21)},
                        {QStringLiteral("Label4"), at(9, 200)},
                        {QStringLiteral("password"), QRect(9, 216, 224, 21)},
                        {QStringLiteral("JButton2"), QRect(49, 250, 88, 22)},
                        {QStringLiteral("JButton1"), QRect(144, 250, 88, 22)}};
}

void TestDialogLook::look()
{
    QFETCH(Factory, make);
    QFETCH(QSize, client);
    QFETCH(int, logoRight);
    QFETCH(QString, okName);
    QFETCH(QString, cancelName);
    QFETCH(QList<Place>, places);

    // Declared before the dialog because locals are destroyed in reverse order: the dialog goes
    // first, while the objects it was given still exist.
    Pieces pieces;
    std::unique_ptr<QDialog> dialog(make(pieces));
    // The dialog is never shown by this test, so the size must come from its constructor. Equal
    // minimum and maximum sizes mean the user cannot resize it.
    QCOMPARE(dialog->size(), client);
    QCOMPARE(dialog->minimumSize(), client);
    QCOMPARE(dialog->maximumSize(), client);
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // pixelSize() returns -1 for a font set in points, so this also demands that the size was
    // given in pixels.
    QCOMPARE(dialog->font().pixelSize(), 11);

    for (const Place &place : places) {
        const QWidget *control = dialog->findChild<QWidget *>(place.name);
        // Names the missing control in the message and leaves the test before the null pointer is
        // used.
        QVERIFY2(control, qPrintable(place.name));
        if (place.rect.width() < 0)
            QCOMPARE(control->pos(), place.rect.topLeft());
        else
            QCOMPARE(control->geometry(), place.rect);
    }
    const auto labels = dialog->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // The prefix leaves out labels such as ImageLogo but takes in longer names such as
        // LabelCountry. Label4 is exempt in whichever dialog it appears, so also in the connection
        // dialog.
        if (label->objectName().startsWith(QLatin1String("Label")) &&
            label->objectName() != QLatin1String("Label4")) {
            QVERIFY2(label->font().bold(), qPrintable(label->objectName()));
            // family() gives the name that was asked for, not the font found for it, so the check
            // does not depend on Tahoma being installed.
            QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
        }
    }

    auto *ok = dialog->findChild<JButton *>(okName);
    auto *cancel = dialog->findChild<JButton *>(cancelName);
    // Each button must have its own role and not the other's, so a dialog with the two roles
    // swapped fails here.
    QVERIFY(ok->isDefault() && !ok->isCancel());
    QVERIFY(cancel->isCancel() && !cancel->isDefault());
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
    QCOMPARE(cancel->modalResult(), jmrCancel);
    QCOMPARE(ok->colors().top, JButton::programColors().top);

    // For the contact dialog the left edge is 250 - 8 - 126 = 116, so the logo covers columns 116
    // to 241 and rows 8 to 27.
    const QRect logo(QPoint(client.width() - logoRight - 126, 8), QSize(126, 20));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("ImageLogo"))->geometry(), logo);

    // The pictures, on the pixels: column 2 holds no control in any dialog.
    const QImage image = dialog->grab().toImage();
    // One counter runs on through all the bands, so each band begins where the last one ended:
    // rows 0 to 24, then 25 and 26, and so on.
    int y = 0;
    for (const auto &[count, colour] : headerRows) {
        for (int i = 0; i < count; ++i, ++y)
            QCOMPARE(image.pixelColor(2, y), colour);
    }
    // Checks the table itself: its heights must add up to the 80 rows of the header.
    QCOMPARE(y, 80);
    // In the contact dialog, 305 pixels high, this gives row 298, and the loop ends on the last
    // row, 304.
    y = client.height() - 7;
    for (const auto &[count, colour] : bottomRows) {
        for (int i = 0; i < count; ++i, ++y)
            QCOMPARE(image.pixelColor(2, y), colour);
    }
    // The logo's picture is drawn (not the header's plain band) where the label sits.
    bool logoDrawn = false;
    for (int x = logo.left(); x <= logo.right() && !logoDrawn; ++x) {
        for (int yy = logo.top(); yy <= logo.bottom() && !logoDrawn; ++yy)
            logoDrawn = image.pixelColor(x, yy) != QColor(105, 147, 204);
    }
    QVERIFY(logoDrawn);
}

QTEST_MAIN(TestDialogLook)
#include "tst_dialoglook.moc"
