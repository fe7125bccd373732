// The contact dialog offscreen: when OK may be pressed, what the phone field takes,
// what the dialog hands back, the default country, the country menu and its keys.

#include "core/contactdata.h"
#include "core/countrydata.h"
#include "core/session.h"
#include "support/modaldriver.h"
#include "ui/dialogs/tformaddcontact.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/menutypeahead.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/tilebevel.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace {

// Holds bare pointers and copies no text, so the strings must live until fillCountries() has
// turned them into QStrings. String literals do; manyCountries() keeps its own strings static for
// this.
struct CountryRow {
    qint32 id;
    const char *code;
    const char *name;
    const char *prefix;
};

// Replaces the session's countries with the rows, in the same order. The tests depend on that
// order when they name a country by index: with serviceCountries, recordAt(0) is Norway and
// recordAt(1) is United States. The key of each entry is the id in decimal digits.
void fillCountries(Session &session, const QList<CountryRow> &rows)
{
    session.CountryList.clear();
    for (const CountryRow &row : rows) {
        auto *country =
            new CountryData{row.id, QString::fromLatin1(row.code), QString::fromLatin1(row.name),
                            QString::fromLatin1(row.prefix)};
        session.CountryList.append(QString::number(row.id), country);
    }
}

// In the service's order, which is not alphabetical.
const QList<CountryRow> serviceCountries{{162, "NO", "Norway", "47"},
                                         {183, "US", "United States", "1"},
                                         {59, "DE", "Germany", "49"},
                                         {184, "US", "Second US", "999"}};

} // namespace

// Needed for the QList<CountryRow> column of defaultCountry_data().
Q_DECLARE_METATYPE(CountryRow)

class TestFormAddContact : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void okNeedsAPhone_data();
    void okNeedsAPhone();
    void typingFollowsThePhone();
    void phoneTakesDigitsOnly_data();
    void phoneTakesDigitsOnly();
    void phoneEditingKeys_data();
    void phoneEditingKeys();
    void phoneClipboard();
    void returnsTrimmedFields_data();
    void returnsTrimmedFields();
    void defaultCountry_data();
    void defaultCountry();
    void menuListsCountriesInServiceOrderAndChooses_data();
    void menuListsCountriesInServiceOrderAndChooses();
    void menuHangsRightAlignedUnderTheButton();
    void menuOpensAboveWithoutRoomBelow();
    void longMenuIsOneScrollingColumn();
    void typingInTheMenuFindsACountry();
    void oneFontInAllBoxes();
    void cancelKeepsRecordButTheChosenCountry_data();
    void cancelKeepsRecordButTheChosenCountry();
    void captionAndFirstFocus_data();
    void captionAndFirstFocus();
    void everyOpeningReloads();
    void hints_data();
    void hints();
    void boxesHaveTheTiledBevel_data();
    void boxesHaveTheTiledBevel();

private:
    // Searches the form at every depth by type and object name. The result is null when nothing
    // fits, and most callers use it without a check, so a renamed control crashes the test instead
    // of failing it.
    template <class T> T *child(const char *name) const
    {
        return m_form->findChild<T *>(QLatin1String(name));
    }
    QString countryLabel() const { return child<QLabel>("LabelCountry")->text(); }
    QString prefixLabel() const { return child<QLabel>("LabelPhoneSuffix")->text(); }
    QStringList openCountryMenu(QWidget *clicked, const QString &pick);

    // The form is built with a reference to the session, so the session is declared first and
    // destroyed last.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TFormAddContact> m_form;
};

// QTest calls this before each test function and again before each data row, so no test sees what
// another one typed or chose. The countries are in place before the form is built.
void TestFormAddContact::init()
{
    m_session = std::make_unique<Session>();
    fillCountries(*m_session, serviceCountries);
    m_form = std::make_unique<TFormAddContact>(*m_session);
}

// The form goes before the session it refers to.
void TestFormAddContact::cleanup()
{
    m_form.reset();
    m_session.reset();
}

// Whitespace of any kind counts as no phone, while blanks around digits do no harm. The name has
// no say: the rows with an empty name still expect OK to be enabled.
void TestFormAddContact::okNeedsAPhone_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no phone") << QString() << QStringLiteral("Anna") << false;
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Anna") << false;
    QTest::newRow("tab and blank") << QStringLiteral("\t ") << QStringLiteral("Anna") << false;
    QTest::newRow("digits") << QStringLiteral("4712345") << QStringLiteral("Anna") << true;
    QTest::newRow("digits between blanks") << QStringLiteral(" 555 ") << QString() << true;
    QTest::newRow("no name needed") << QStringLiteral("5550100") << QString() << true;
}

// The form is not shown and no key is pressed, so the button's state has to be set by
// LoadContact() itself.
void TestFormAddContact::okNeedsAPhone()
{
    QFETCH(QString, phone);
    QFETCH(QString, name);
    ContactData record;
    record.phone = phone;
    record.name = name;
    m_form->LoadContact(record);
    QTEST(child<JButton>("JButton1")->isEnabled(), "enabled");
}

// Here the state must follow each edit: one digit enables OK, and taking it away disables OK
// again.
void TestFormAddContact::typingFollowsThePhone()
{
    ContactData record;
    m_form->LoadContact(record);
    m_form->show();
    auto *phone = child<QLineEdit>("Phone");
    JButton *ok = child<JButton>("JButton1");
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(phone, QStringLiteral("5"));
    QVERIFY(ok->isEnabled());
    QTest::keyClick(phone, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
}

// Characters other than digits are dropped one by one while the digits around them stay, so
// "12ab3" becomes "123".
void TestFormAddContact::phoneTakesDigitsOnly_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("phone");
    QTest::newRow("digits") << QString() << QStringLiteral("4712345") << 0
                            << QStringLiteral("4712345");
    QTest::newRow("letters") << QString() << QStringLiteral("12ab3") << 0 << QStringLiteral("123");
    QTest::newRow("blanks") << QString() << QStringLiteral("555 0100") << 0
                            << QStringLiteral("5550100");
    QTest::newRow("plus and minus")
        << QString() << QStringLiteral("+47-123-45") << 0 << QStringLiteral("4712345");
    QTest::newRow("nothing but others") << QString() << QStringLiteral("abc +-") << 0 << QString();
    QTest::newRow("backspace") << QString() << QStringLiteral("1234") << 2 << QStringLiteral("12");
    // The x is refused, so Backspace removes the last 5 and leaves "55". Had the x been taken in,
    // Backspace would have removed only that and left "555".
    QTest::newRow("backspace into a loaded phone")
        << QStringLiteral("555") << QStringLiteral("x") << 1 << QStringLiteral("55");
}

void TestFormAddContact::phoneTakesDigitsOnly()
{
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    ContactData record;
    record.phone = loaded;
    m_form->LoadContact(record);
    m_form->show();
    auto *phone = child<QLineEdit>("Phone");
    phone->setFocus();
    // Puts the cursor behind the loaded text without selecting it, so typing adds to the text and
    // Backspace takes its last character.
    phone->end(false);
    QTest::keyClicks(phone, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(phone, Qt::Key_Backspace);
    // QTEST compares with the data column of that name. The column is not fetched because the
    // local variable phone is the widget.
    QTEST(phone->text(), "phone");
}

void TestFormAddContact::phoneEditingKeys_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // What the platform puts into the event: X11 gives Delete the character 0x7f and
    // Backspace 0x08.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phone");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    // The character 0x7f is no digit, yet the key must still delete. The field's filter may not go
    // by the event's text alone.
    QTest::newRow("delete") << 0 << int(Qt::Key_Delete) << none << QStringLiteral("\x7f")
                            << QStringLiteral("2345 678");
    QTest::newRow("delete, no text")
        << 2 << int(Qt::Key_Delete) << none << QString() << QStringLiteral("1245 678");
    // Deletes to the start of the next word, so "12345 " goes with its blank and "678" remains.
    QTest::newRow("ctrl+delete") << 0 << int(Qt::Key_Delete) << ctrl << QStringLiteral("\x7f")
                                 << QStringLiteral("678");
    // The loaded text has 9 characters, so cursor 9 is its end.
    QTest::newRow("backspace") << 9 << int(Qt::Key_Backspace) << none << QStringLiteral("\b")
                               << QStringLiteral("12345 67");
    QTest::newRow("ctrl+backspace")
        << 9 << int(Qt::Key_Backspace) << ctrl << QStringLiteral("\b") << QStringLiteral("12345 ");
    // No editing key and no digit: the text must stay as it was.
    QTest::newRow("another control character")
        << 0 << int(Qt::Key_unknown) << none << QStringLiteral("\x01")
        << QStringLiteral("12345 678");
}

void TestFormAddContact::phoneEditingKeys()
{
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    ContactData record;
    // A pasted phone may hold a blank, which shows where the words end.
    record.phone = QStringLiteral("12345 678");
    m_form->LoadContact(record);
    m_form->show();
    auto *phone = child<QLineEdit>("Phone");
    phone->setFocus();
    phone->setCursorPosition(cursor);
    // Built by hand so that the event carries exactly the text given in the row. sendEvent()
    // delivers it at once and does not take it over, so it may live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(phone, &press);
    QTEST(phone->text(), "phone");
}

// Runs select all, cut, paste and undo through their shortcuts, which must get past the digit
// filter. OK has to follow these changes just as it follows typing. The cut fills the clipboard
// with "555", so the test brings its own text to paste.
void TestFormAddContact::phoneClipboard()
{
    ContactData record;
    record.phone = QStringLiteral("555");
    m_form->LoadContact(record);
    m_form->show();
    auto *phone = child<QLineEdit>("Phone");
    phone->setFocus();
    QTest::keyClick(phone, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(phone, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(phone->text(), QString());
    QVERIFY(!child<JButton>("JButton1")->isEnabled());
    QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(phone->text(), QStringLiteral("555555"));
    QVERIFY(child<JButton>("JButton1")->isEnabled());
    // Undo takes back only the second paste: "555555" becomes "555".
    QTest::keyClick(phone, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(phone->text(), QStringLiteral("555"));
}

void TestFormAddContact::returnsTrimmedFields_data()
{
    QTest::addColumn<QString>("loadedPhone");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<bool>("block");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::newRow("plain") << QStringLiteral("4712345") << QStringLiteral("Anna") << false
                           << QStringLiteral("Anna") << QStringLiteral("4712345");
    // Only the outer blanks go. The one inside "Anna Berg" stays.
    QTest::newRow("blanks around both")
        << QStringLiteral("  4712345 ") << QStringLiteral("  Anna Berg  ") << true
        << QStringLiteral("Anna Berg") << QStringLiteral("4712345");
    QTest::newRow("no name") << QStringLiteral("5550100") << QStringLiteral("   ") << false
                             << QString() << QStringLiteral("5550100");
}

// Runs the whole path: load, type, press OK and read the record that comes back.
void TestFormAddContact::returnsTrimmedFields()
{
    QFETCH(QString, loadedPhone);
    QFETCH(QString, typedName);
    QFETCH(bool, block);
    ContactData record;
    record.phone = loadedPhone;
    // Handed over before ExecuteContactDialog(), since that call returns only when the dialog has
    // closed. The lambda takes its captures by reference, which holds because the locals outlive
    // the call.
    ModalDriver::onNext<TFormAddContact>([&](TFormAddContact *form) {
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Name")), typedName);
        // Clicks near the left edge, where a check box has its mark. A click in the middle of the
        // widget could miss both mark and text.
        if (block)
            QTest::mouseClick(form->findChild<QCheckBox *>(QStringLiteral("Block")), Qt::LeftButton,
                              {}, QPoint(5, 8));
        QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton1")), Qt::LeftButton);
    });
    QVERIFY(m_form->ExecuteContactDialog(record, true));
    QTEST(record.name, "name");
    QTEST(record.phone, "phone");
    QCOMPARE(record.blocked, block);
    QVERIFY(!record.isGroup);
    // The record came without a country, so it leaves with the default, the first entry with code
    // US, at index 1.
    QCOMPARE(record.country, m_session->CountryList.recordAt(1));
}

// A record's own country wins. Without one, the first country whose code is exactly "US" is
// chosen.
void TestFormAddContact::defaultCountry_data()
{
    QTest::addColumn<QList<CountryRow>>("countries");
    QTest::addColumn<int>("own");    // index of the record's own country, -1: none
    QTest::addColumn<int>("chosen"); // index of the country chosen, -1: none
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("new contact gets the first US")
        << serviceCountries << -1 << 1 << QStringLiteral("United States (US)")
        << QStringLiteral("+1");
    QTest::newRow("own country kept")
        << serviceCountries << 0 << 0 << QStringLiteral("Norway (NO)") << QStringLiteral("+47");
    // "us" fails on case and "US " on its trailing blank, so the third row, index 2, is taken.
    QTest::newRow("code compared exactly")
        << QList<CountryRow>{{1, "us", "lower case", "5"},
                             {2, "US ", "blank", "6"},
                             {3, "US", "United States", "1"}}
        << -1 << 2 << QStringLiteral("United States (US)") << QStringLiteral("+1");
    // Without a match the record's country stays null and both labels are empty, the prefix
    // without even its plus sign.
    QTest::newRow("no US in the list")
        << QList<CountryRow>{{162, "NO", "Norway", "47"}} << -1 << -1 << QString() << QString();
    QTest::newRow("no countries at all")
        << QList<CountryRow>{} << -1 << -1 << QString() << QString();
}

void TestFormAddContact::defaultCountry()
{
    QFETCH(QList<CountryRow>, countries);
    QFETCH(int, own);
    QFETCH(int, chosen);
    // Replaces the countries after the form was built, so LoadContact() has to look at the
    // session's present list.
    fillCountries(*m_session, countries);
    ContactData record;
    record.country = own < 0 ? nullptr : m_session->CountryList.recordAt(own);
    m_form->LoadContact(record);
    // LoadContact() does more than read: it writes the default country into the caller's record.
    QCOMPARE(record.country, chosen < 0 ? nullptr : m_session->CountryList.recordAt(chosen));
    QTEST(countryLabel(), "label");
    QTEST(prefixLabel(), "prefix");
}

// Clicks the given control, collects the captions of the menu that opens and chooses the entry
// named pick. The list is empty if no menu opened. An empty pick closes the menu without a choice.
QStringList TestFormAddContact::openCountryMenu(QWidget *clicked, const QString &pick)
{
    QStringList captions;
    // Queued before the click because the click does not return while the menu is open; the timer
    // fires inside the menu's own event loop. For the same reason the captures by reference are
    // still valid.
    QTimer::singleShot(0, m_form.get(), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            captions << action->text();
            if (action->text() == pick)
                chosen = action;
        }
        // The menu is closed first, which also lets the pending click return, and then the action
        // is triggered as if the user had picked it.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(5, 5));
    return captions;
}

void TestFormAddContact::menuListsCountriesInServiceOrderAndChooses_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::newRow("the button") << QStringLiteral("moreCountries");
    QTest::newRow("the country label") << QStringLiteral("LabelCountry");
}

void TestFormAddContact::menuListsCountriesInServiceOrderAndChooses()
{
    QFETCH(QString, clicked);
    ContactData record;
    m_form->LoadContact(record);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QStringList captions =
        openCountryMenu(m_form->findChild<QWidget *>(clicked), QStringLiteral("Norway (NO)"));
    QCOMPARE(captions,
             (QStringList{QStringLiteral("Norway (NO)"), QStringLiteral("United States (US)"),
                          QStringLiteral("Germany (DE)"), QStringLiteral("Second US (US)")}));
    // The choice reaches the record at once, without OK. The form keeps hold of the record it
    // loaded, so the record must stay alive while the form is in use.
    QCOMPARE(record.country, m_session->CountryList.recordAt(0));
    QCOMPARE(countryLabel(), QStringLiteral("Norway (NO)"));
    QCOMPARE(prefixLabel(), QStringLiteral("+47"));
    QVERIFY(OwnerDrawnMenu::hasLook(m_form->countryMenu()));

    // The menu is made anew at every opening, from the list as it is then.
    fillCountries(*m_session, {{7, "SE", "Sweden", "46"}});
    QCOMPARE(openCountryMenu(m_form->findChild<QWidget *>(clicked), QString()),
             QStringList{QStringLiteral("Sweden (SE)")});
}

// Where the country menu opens after a click on the button.
static QRect menuGeometryAfterClick(QWidget *button)
{
    // Stays a null rectangle when no popup opened. Otherwise it is filled before the click
    // returns, as in openCountryMenu().
    QRect shown;
    QTimer::singleShot(0, button, [&] {
        if (auto *menu = QApplication::activePopupWidget()) {
            shown = menu->geometry();
            menu->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return shown;
}

void TestFormAddContact::menuHangsRightAlignedUnderTheButton()
{
    ContactData record;
    m_form->LoadContact(record);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    auto *button = child<JButton>("moreCountries");
    // The point just past the button's last pixel, both across and down.
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    const QRect shown = menuGeometryAfterClick(button);
    // Uses x() + width() because QRect::right() is one pixel less, the last column inside the
    // rectangle.
    QCOMPARE(shown.x() + shown.width(), corner.x());
    QCOMPARE(shown.y(), corner.y());
}

// The rows point into the static lists, which keeps the text alive after the return. The next call
// clears those lists, so rows from an earlier call must not be used after it.
static QList<CountryRow> manyCountries()
{
    // Two hundred names, "Country 000 (C0)" and so on, with Norway among them.
    static QList<QByteArray> names;
    static QList<QByteArray> codes;
    QList<CountryRow> rows;
    names.clear();
    codes.clear();
    for (int i = 0; i < 200; ++i) {
        // The numbers have no leading zeros: i = 19 gives "Country 19" with code "C19" and id 20.
        // Index 150 is Norway, far down the list.
        names.append(i == 150 ? QByteArray("Norway") : "Country " + QByteArray::number(i));
        codes.append(i == 150 ? QByteArray("NO") : "C" + QByteArray::number(i));
    }
    for (int i = 0; i < 200; ++i)
        rows.append({i + 1, codes[i].constData(), names[i].constData(), "1"});
    return rows;
}

void TestFormAddContact::menuOpensAboveWithoutRoomBelow()
{
    // Twenty entries are enough to need more room than is left below the button once the window
    // has been moved down.
    fillCountries(*m_session, manyCountries().mid(0, 20));
    ContactData record;
    m_form->LoadContact(record);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Puts the window, frame included, at the lower edge of the usable screen.
    m_form->move(room.left() + 20, room.bottom() - m_form->frameGeometry().height());
    auto *button = child<JButton>("moreCountries");
    // A window system may carry out the move later, so this polls until fewer than about 300
    // pixels remain below the button.
    QTRY_VERIFY(button->mapToGlobal(QPoint(0, button->height())).y() + 300 > room.bottom());
    const QPoint topRight = button->mapToGlobal(QPoint(button->width(), 0));
    const QRect shown = menuGeometryAfterClick(button);
    QCOMPARE(shown.x() + shown.width(), topRight.x());
    // The menu's lower edge meets the button's top edge, with no gap and no overlap.
    QCOMPARE(shown.y() + shown.height(), topRight.y());
}

// A plain QMenu that is too tall for the screen may wrap into several columns. Two hundred entries
// force the case, and the menu must stay one column inside the usable screen.
void TestFormAddContact::longMenuIsOneScrollingColumn()
{
    fillCountries(*m_session, manyCountries());
    ContactData record;
    m_form->LoadContact(record);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QRect shown;
    // Gathers the left edges of all entries. Each column has its own x, so one value means one
    // column, and an empty set means that no menu opened.
    QSet<int> columns;
    QTimer::singleShot(0, m_form.get(), [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            shown = menu->geometry();
            for (QAction *action : menu->actions())
                columns.insert(menu->actionGeometry(action).x());
            menu->close();
        }
    });
    QTest::mouseClick(child<JButton>("moreCountries"), Qt::LeftButton);
    QCOMPARE(columns.size(), 1);
    QVERIFY(room.contains(shown));
}

void TestFormAddContact::typingInTheMenuFindsACountry()
{
    fillCountries(*m_session, manyCountries());
    ContactData record;
    m_form->LoadContact(record);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QString active;
    QTimer::singleShot(0, m_form.get(), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Letter case is ignored and the blank counts as part of the word; it must not trigger the
        // entry. "Country 1" is found before "Country 10" because it comes first in the list.
        QTest::keyClicks(menu, QStringLiteral("cOUNTRY 1"));
        active = menu->activeAction() ? menu->activeAction()->text() : QString();
        // Follows without a pause, so it lengthens the word to "Country 19", and Return then
        // chooses that entry.
        QTest::keyClicks(menu, QStringLiteral("9"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(child<JButton>("moreCountries"), Qt::LeftButton);
    QCOMPARE(active, QStringLiteral("Country 1 (C1)"));
    QCOMPARE(countryLabel(), QStringLiteral("Country 19 (C19)"));

    // After a pause the letters start a new word.
    QTimer::singleShot(0, m_form.get(), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QTest::keyClicks(menu, QStringLiteral("Co"));
        // Waits a little longer than the pause that ends a word. Without the new start the letters
        // would add up to "Conor", which no country begins with.
        QTest::qWait(MenuTypeAhead::pauseMs + 100);
        QTest::keyClicks(menu, QStringLiteral("nor"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(child<JButton>("moreCountries"), Qt::LeftButton);
    QCOMPARE(countryLabel(), QStringLiteral("Norway (NO)"));
    QCOMPARE(record.country->code, QStringLiteral("NO"));
}

// QFontInfo describes the font really in use, not the one asked for, so the boxes are compared by
// what the user sees, whichever fonts are installed.
void TestFormAddContact::oneFontInAllBoxes()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QFontInfo name(child<QLineEdit>("Name")->font());
    const QFontInfo phone(child<QLineEdit>("Phone")->font());
    const QFontInfo country(child<QLabel>("LabelCountry")->font());
    QCOMPARE(phone.family(), name.family());
    QCOMPARE(phone.pixelSize(), name.pixelSize());
    QCOMPARE(country.family(), name.family());
    QCOMPARE(name.pixelSize(), 11);
}

void TestFormAddContact::cancelKeepsRecordButTheChosenCountry_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

// Cancel leaves name and phone as they were, but a country chosen in the dialog stays in the
// record, because SelectCountry() writes it there at once.
void TestFormAddContact::cancelKeepsRecordButTheChosenCountry()
{
    QFETCH(bool, escape);
    ContactData record;
    record.isGroup = false;
    record.name = QStringLiteral("Anna");
    record.phone = QStringLiteral("4712345");
    record.country = m_session->CountryList.recordAt(1);
    const CountryData *germany = m_session->CountryList.recordAt(2);
    ModalDriver::onNext<TFormAddContact>([&](TFormAddContact *form) {
        form->SelectCountry(germany);
        auto *name = form->findChild<QLineEdit *>(QStringLiteral("Name"));
        // Both fields are really changed, so the comparisons below show that the edits were thrown
        // away and not merely missing.
        QTest::keyClicks(name, QStringLiteral(" Berg"));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Phone")),
                         QStringLiteral("9"));
        if (escape)
            QTest::keyClick(name, Qt::Key_Escape);
        else
            QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton2")),
                              Qt::LeftButton);
    });
    QVERIFY(!m_form->ExecuteContactDialog(record, false));
    QCOMPARE(record.name, QStringLiteral("Anna"));
    QCOMPARE(record.phone, QStringLiteral("4712345"));
    QCOMPARE(record.country, germany);
}

void TestFormAddContact::captionAndFirstFocus_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("caption");
    QTest::newRow("new") << true << QStringLiteral("Add contact");
    QTest::newRow("edit") << false << QStringLiteral("Edit contact");
}

void TestFormAddContact::captionAndFirstFocus()
{
    QFETCH(bool, isNew);
    ContactData record;
    // OK must be enabled for the Return key to accept the dialog, and that takes a phone.
    record.phone = QStringLiteral("5550100");
    QString caption;
    QString focused;
    bool returned = false;
    // Caption and focus are only noted here and compared after the dialog has closed. A failing
    // QCOMPARE inside the lambda would return from the lambda alone, with the dialog still open.
    ModalDriver::onNext<TFormAddContact>([&](TFormAddContact *form) {
        caption = form->windowTitle();
        // Read before setFocus() below moves the focus away from where the dialog put it.
        focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        // Return while a text field has the focus clicks the default button, OK.
        auto *name = form->findChild<QLineEdit *>(QStringLiteral("Name"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
    });
    returned = m_form->ExecuteContactDialog(record, isNew);
    QTEST(caption, "caption");
    QCOMPARE(focused, QStringLiteral("moreCountries"));
    QVERIFY(returned);
}

// One form serves several records in turn, so a load must overwrite every field, including those
// that are empty in the new record.
void TestFormAddContact::everyOpeningReloads()
{
    ContactData first;
    first.name = QStringLiteral("Anna");
    first.phone = QStringLiteral("4712345");
    first.blocked = true;
    first.country = m_session->CountryList.recordAt(0);
    m_form->LoadContact(first);
    ContactData fresh;
    m_form->LoadContact(fresh);
    QCOMPARE(child<QLineEdit>("Name")->text(), QString());
    QCOMPARE(child<QLineEdit>("Phone")->text(), QString());
    QVERIFY(!child<QCheckBox>("Block")->isChecked());
    QCOMPARE(countryLabel(), QStringLiteral("United States (US)"));
    // Loading the empty phone must also disable the button that the first record had enabled.
    QVERIFY(!child<JButton>("JButton1")->isEnabled());
    // The first record keeps what it had.
    QCOMPARE(first.country, m_session->CountryList.recordAt(0));
}

// A box and the control belonging to it give the same hint, so it does not change as the mouse
// moves between them.
void TestFormAddContact::hints_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    const QString country = QStringLiteral("Select country");
    const QString phone = QStringLiteral("Please enter area/provider + number");
    QTest::newRow("country box") << QStringLiteral("Panel4") << country;
    QTest::newRow("country button") << QStringLiteral("moreCountries") << country;
    QTest::newRow("name") << QStringLiteral("Name") << QStringLiteral("Enter contact name");
    QTest::newRow("phone box") << QStringLiteral("Panel2") << phone;
    QTest::newRow("phone") << QStringLiteral("Phone") << phone;
}

void TestFormAddContact::hints()
{
    QFETCH(QString, control);
    QWidget *widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    QTEST(widget->toolTip(), "hint");
}

void TestFormAddContact::boxesHaveTheTiledBevel_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("country") << QStringLiteral("Panel4");
    QTest::newRow("name") << QStringLiteral("Name");
    QTest::newRow("phone") << QStringLiteral("Panel2");
}

// Reads single pixels of the rendered form. The frame is two pixels wide, and its inner ring has
// the colours of the outer one the other way round.
void TestFormAddContact::boxesHaveTheTiledBevel()
{
    QFETCH(QString, box);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QWidget *widget = m_form->findChild<QWidget *>(box);
    QVERIFY(widget);
    const QImage image = m_form->grab().toImage();
    // Used directly as image coordinates, which fits boxes that lie directly on the form and a
    // device pixel ratio of 1.
    const QRect r = widget->geometry();
    const QColor shadow = TileBevel::shadow();
    const QColor light = TileBevel::light();
    // The sides are sampled at their middle, away from the corners where two colours meet. For a
    // box at (8, 144) of 235 x 21 the middle is (125, 154).
    const QPoint mid = r.center();
    // Sunken outside, raised inside, the field colour within; no light-blue line.
    QCOMPARE(image.pixelColor(r.left(), mid.y()), shadow);
    QCOMPARE(image.pixelColor(mid.x(), r.top()), shadow);
    QCOMPARE(image.pixelColor(r.right(), mid.y()), light);
    QCOMPARE(image.pixelColor(mid.x(), r.bottom()), light);
    QCOMPARE(image.pixelColor(r.left() + 1, mid.y()), light);
    QCOMPARE(image.pixelColor(mid.x(), r.top() + 1), light);
    QCOMPARE(image.pixelColor(r.right() - 1, mid.y()), shadow);
    QCOMPARE(image.pixelColor(mid.x(), r.bottom() - 1), shadow);
    // The first pixel inside both rings, at the top right, away from text that starts at the left.
    // For the same box it is (240, 146).
    QCOMPARE(image.pixelColor(r.right() - 2, r.top() + 2), QColor(249, 249, 250));
}

QTEST_MAIN(TestFormAddContact)
#include "tst_formaddcontact.moc"
