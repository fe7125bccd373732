/*
 * Checks the contact hint window through its public calls: calcHintRect gets a contact wrapped in
 * a Subject variant, and the tests then read back the row texts, the returned rectangle and, after
 * activateHint, the painted pixels. The contacts are members of the test class and are filled by
 * init before each test function and each data row, so they outlive the hints that are given their
 * addresses. Expected sizes are computed from the hint's own bold font, not fixed in pixels, so
 * they hold for whatever font the platform supplies.
 */
#include "core/contactdata.h"
#include "core/countrydata.h"
#include "ui/messagecenter/contactshintwindow.h"

#include <QApplication>
#include <QTest>

namespace {

const QColor kFrame(91, 144, 196);
const QColor kLabel(191, 209, 234);
const QColor kBody(249, 249, 250);
const QColor kSilver(192, 192, 192);

// Building the colour from a QRgb value drops the alpha, so the result compares equal to the
// opaque constants above.
QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace

class TestContactsHintWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rowsShown_data();
    void rowsShown();
    void rectangles_data();
    void rectangles();
    void widthFollowsItsOwnRows();
    void contactWithoutCountry();
    void noContactGivesEmptyRows();

private:
    // The variant carries the bare pointer, so the contact has to stay alive as long as the
    // subject is in use.
    QVariant subject(const ContactData *contact) const
    {
        return QVariant::fromValue(ContactsHintWindow::Subject{contact, QStringLiteral("Friends")});
    }

    CountryData m_norway;
    ContactData m_named;
    ContactData m_unnamed;
};

void TestContactsHintWindow::init()
{
    m_norway.id = 47;
    m_norway.code = QStringLiteral("NO");
    m_norway.name = QStringLiteral("Norway");
    m_norway.phonePrefix = QStringLiteral("47");
    m_named.isGroup = false;
    m_named.name = QStringLiteral("Kari Nordmann");
    m_named.phone = QStringLiteral("12345678");
    m_named.country = &m_norway;
    m_unnamed.isGroup = false;
    // The name of this contact is left unset, which is what makes it the case without a name.
    m_unnamed.phone = QStringLiteral("87654321");
    m_unnamed.country = &m_norway;
}

void TestContactsHintWindow::rowsShown_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::newRow("named") << true << QStringLiteral("Kari Nordmann")
                           << QStringLiteral("+47 12345678");
    QTest::newRow("without a name") << false << QString() << QStringLiteral("+47 87654321");
}

void TestContactsHintWindow::rowsShown()
{
    QFETCH(bool, named);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    ContactsHintWindow hint;
    // The call fills the row texts as well as returning the rectangle, and none of the rows may
    // show the plain hint text passed here.
    hint.calcHintRect(800, QStringLiteral("ignored"), subject(named ? &m_named : &m_unnamed));
    QCOMPARE(hint.nameText(), name);
    QCOMPARE(hint.phoneText(), phone);
    QCOMPARE(hint.countryText(), QStringLiteral("Norway(NO)"));
    QCOMPARE(hint.groupText(), QStringLiteral("Friends"));
}

void TestContactsHintWindow::rectangles_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("named") << true;
    QTest::newRow("without a name") << false;
}

void TestContactsHintWindow::rectangles()
{
    QFETCH(bool, named);
    const ContactData &contact = named ? m_named : m_unnamed;
    ContactsHintWindow hint;
    const QRect rect = hint.calcHintRect(800, QStringLiteral("x"), subject(&contact));

    const QFontMetrics bold(hint.boldFont());
    // k is the width of the label column and l the height of a text row; each row takes l + 1
    // pixels.
    const int k = bold.horizontalAdvance(QStringLiteral("Operator")) + 8;
    const int l = bold.height();
    int widest = 0;
    for (const QString &row :
         {hint.nameText(), hint.phoneText(), hint.countryText(), hint.groupText()})
        widest = std::max(widest, bold.horizontalAdvance(row));
    // With l = 15 a named contact gives 4 * 16 + 3 = 67 pixels of height and one without a name 3
    // * 16 + 3 = 51, as the name row is dropped.
    QCOMPARE(rect, QRect(0, 0, widest + k + 8 + 10, (named ? 4 : 3) * (l + 1) + 3));

    hint.activateHint(rect.translated(60, 80));
    const QImage image = hint.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The shown window is four pixels taller than the calculated rectangle. The image is measured
    // in device pixels, so this expects a pixel ratio of 1.
    QCOMPARE(image.size(), QSize(rect.width(), rect.height() + 4));
    const int w = image.width();
    const int h = image.height();
    const int clientWidth = w - 2;
    for (int x = 0; x < w; ++x) {
        QCOMPARE(at(image, x, 0), kFrame);
        QCOMPARE(at(image, x, h - 1), kFrame);
    }
    // Client coordinates are one pixel in from the frame.
    const auto client = [&](int x, int y) { return at(image, x + 1, y + 1); };
    // The label column down the whole height; the body right of it.
    for (int y = 0; y < h - 2; ++y) {
        QCOMPARE(client(0, y), kLabel);
        QCOMPARE(client(k - 1, y), kLabel);
        // Columns k and clientWidth - 1 lie outside the silver line, which leaves four body pixels
        // free at both ends, so they are body colour on each row.
        QCOMPARE(client(k, y), kBody);
        QCOMPARE(client(clientWidth - 1, y), kBody);
    }
    for (int x = 0; x < k; ++x)
        QCOMPARE(client(x, 0), kLabel);
    // The silver line under the phone row, from K+4 to the client width - 4.
    const int y = 1 + (named ? 2 : 1) * (l + 1);
    // With l = 15 and a named contact y is 1 + 2 * 16 = 33, so the line is on client row 34, which
    // is image row 35.
    for (int x = k; x < clientWidth; ++x) {
        const bool line = x >= k + 4 && x < clientWidth - 4;
        QCOMPARE(client(x, y + 1), line ? kSilver : kBody);
    }
    // Nothing else in silver on the rows around it.
    QCOMPARE(client(k + 4, y), kBody);
    QCOMPARE(client(k + 4, y + 2), kBody);
}

void TestContactsHintWindow::widthFollowsItsOwnRows()
{
    ContactsHintWindow hint;
    const QRect named = hint.calcHintRect(800, QString(), subject(&m_named));
    // The same window is measured again, so a width kept from the longer name would show up here.
    const QRect unnamed = hint.calcHintRect(800, QString(), subject(&m_unnamed));
    // The long name widens the named hint only.
    QVERIFY(named.width() > unnamed.width());
    QCOMPARE(named.height() - unnamed.height(), QFontMetrics(hint.boldFont()).height() + 1);
}

void TestContactsHintWindow::contactWithoutCountry()
{
    ContactData contact;
    contact.isGroup = false;
    contact.phone = QStringLiteral("5550100");
    ContactsHintWindow hint;
    // No country was assigned, so the phone is expected without a prefix and the country row
    // empty.
    const QRect rect = hint.calcHintRect(800, QString(), subject(&contact));
    QCOMPARE(hint.phoneText(), QStringLiteral("5550100"));
    QVERIFY(hint.countryText().isEmpty());
    QVERIFY(rect.width() > 0);
    hint.activateHint(rect);
    QVERIFY(!hint.grab().isNull());
}

void TestContactsHintWindow::noContactGivesEmptyRows()
{
    ContactsHintWindow hint;
    // An invalid variant holds no Subject; the rows stay empty, yet the rectangle still has a
    // height.
    const QRect rect = hint.calcHintRect(800, QStringLiteral("text"), QVariant());
    QVERIFY(hint.phoneText().isEmpty());
    QCOMPARE(hint.groupText(), QString());
    QVERIFY(rect.height() > 0);
}

QTEST_MAIN(TestContactsHintWindow)
#include "tst_contactshintwindow.moc"
