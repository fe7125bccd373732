// The two preset dialogs offscreen: the presets list sorted and shown by name, OK
// and Delete following the selection, Delete asking and selecting the neighbour,
// deletions kept only by OK, a double click loading, the list's colours; and the
// save dialog's OK needing a name that is more than blanks.

#include "support/modaldriver.h"
#include "support/recordinguserfeedback.h"
#include "ui/dialogs/tformpresets.h"
#include "ui/dialogs/tformsavepresets.h"
#include "ui/widgets/jbutton.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTest>

// Works with entries of the form name, colon, numbers, while the list shows just the name. Some
// tests fill a TFormPresets on the stack through setEntries() and read entries() and
// selectedEntry(); others run ChoosePreset() or AskPresetName() modally, with a lambda registered
// beforehand to act on the open form. Delete asks through the shared m_feedback, so its answers
// have to be queued before the button is clicked. Rows are selected by mouse clicks, which sets
// off the same reactions as a user's click.
class TestFormPresets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void sortedAndShownByName();
    void okAndDeleteFollowTheSelection();
    void deleteAsksAndSelectsTheNeighbour_data();
    void deleteAsksAndSelectsTheNeighbour();
    void deletionsCountOnlyWithOk_data();
    void deletionsCountOnlyWithOk();
    void doubleClickLoads();
    void listColours();
    void saveNeedsAName_data();
    void saveNeedsAName();
    void saveReturnsTheNameAsTyped_data();
    void saveReturnsTheNameAsTyped();

private:
    static QStringList names(const QListWidget *list);
    static void select(QListWidget *list, int row);

    RecordingUserFeedback m_feedback;
};

// A new recorder for each test function and data row drops leftover answers and recorded
// questions. A leftover answer would otherwise be given to the next row's question.
void TestFormPresets::init()
{
    m_feedback = RecordingUserFeedback();
}

// Collects the texts from top to bottom, so comparing the result checks the order as well as the
// names.
QStringList TestFormPresets::names(const QListWidget *list)
{
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    return shown;
}

// visualItemRect() gives coordinates of the viewport, and the viewport is also the widget that
// receives the mouse, so the click has to go there and not to the list itself.
void TestFormPresets::select(QListWidget *list, int row)
{
    const QRect item = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
}

void TestFormPresets::sortedAndShownByName()
{
    TFormPresets form(m_feedback);
    // The name ends at the last colon: "a:b:0,9" is shown as "a:b". The entry given twice stays
    // two rows, so equal names are not merged.
    form.setEntries({QStringLiteral("b:0,1"), QStringLiteral("A:0"), QStringLiteral("a:b:0,9"),
                     QStringLiteral("b:0,1"), QStringLiteral("<last preset>:0,3")});
    auto *list = form.findChild<QListWidget *>(QStringLiteral("Presets"));
    QCOMPARE(names(list),
             (QStringList{QStringLiteral("<last preset>"), QStringLiteral("A"),
                          QStringLiteral("a:b"), QStringLiteral("b"), QStringLiteral("b")}));
    QCOMPARE(form.windowTitle(), QStringLiteral("Presets"));
    QCOMPARE(form.size(), QSize(286, 249));
    QCOMPARE(list->geometry(), QRect(8, 64, 270, 137));
}

void TestFormPresets::okAndDeleteFollowTheSelection()
{
    TFormPresets form(m_feedback);
    form.setEntries({QStringLiteral("A:0,1"), QStringLiteral("B:0,2")});
    form.show();
    auto *ok = form.findChild<JButton *>(QStringLiteral("JButton1"));
    auto *del = form.findChild<JButton *>(QStringLiteral("JButton3"));
    // Filling the list selects nothing, so both buttons start out disabled until a row is clicked.
    QVERIFY(!ok->isEnabled());
    QVERIFY(!del->isEnabled());
    select(form.findChild<QListWidget *>(QStringLiteral("Presets")), 1);
    QVERIFY(ok->isEnabled());
    QVERIFY(del->isEnabled());
    // The selection gives back the whole entry with its numbers, not just the name shown.
    QCOMPARE(form.selectedEntry(), QStringLiteral("B:0,2"));
}

void TestFormPresets::deleteAsksAndSelectsTheNeighbour_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("selected");

    // Already in the list's order, which ignores letter case. Sorted by character code, C would
    // come before a:b and row 1 would be a different preset.
    const QStringList three{QStringLiteral("A:0,1"), QStringLiteral("a:b:0,2"),
                            QStringLiteral("C:0,3")};
    // With a:b gone from row 1, C moves up into that row and becomes the selection.
    QTest::newRow("middle, the next one is selected")
        << three << 1 << true << "a:b" << QStringList{three.at(0), three.at(2)} << three.at(2);
    // Row 2 no longer exists after the deletion, so the selection falls back to row 1, the new
    // last one.
    QTest::newRow("last, the new last is selected")
        << three << 2 << true << "C" << QStringList{three.at(0), three.at(1)} << three.at(1);
    QTest::newRow("answered no") << three << 0 << false << "A" << three << three.at(0);
    // An entry without a colon is its own name. Once it is deleted the selected entry is an empty
    // text.
    QTest::newRow("the only one, nothing left")
        << QStringList{QStringLiteral("Solo")} << 0 << true << "Solo" << QStringList{} << QString();
}

void TestFormPresets::deleteAsksAndSelectsTheNeighbour()
{
    QFETCH(QStringList, entries);
    QFETCH(int, row);
    QFETCH(bool, yes);
    QFETCH(QString, asked);
    QFETCH(QStringList, left);
    QFETCH(QString, selected);

    TFormPresets form(m_feedback);
    form.setEntries(entries);
    form.show();
    select(form.findChild<QListWidget *>(QStringLiteral("Presets")), row);
    // The question comes up during the click below, so the answer has to be waiting by then.
    m_feedback.yesNoAnswers << yes;
    QTest::mouseClick(form.findChild<JButton *>(QStringLiteral("JButton3")), Qt::LeftButton);
    // Comparing the whole list shows that exactly one question was asked. It names the preset as
    // displayed, "a:b" and not "a:b:0,2".
    QCOMPARE(m_feedback.calls,
             QStringList{QStringLiteral("ask:OvikClient Notice|Are you sure you want to remove "
                                        "Preset (%1)?")
                             .arg(asked)});
    QCOMPARE(form.entries(), left);
    QCOMPARE(form.selectedEntry(), selected);
    // A remaining row is always selected here, whether kept or moved to, so OK and Delete are
    // enabled exactly when something is left.
    const bool any = !left.isEmpty();
    QCOMPARE(form.findChild<JButton *>(QStringLiteral("JButton1"))->isEnabled(), any);
    QCOMPARE(form.findChild<JButton *>(QStringLiteral("JButton3"))->isEnabled(), any);
}

void TestFormPresets::deletionsCountOnlyWithOk_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("OK") << "JButton1" << true;
    QTest::newRow("Cancel") << "JButton2" << false;
}

void TestFormPresets::deletionsCountOnlyWithOk()
{
    QFETCH(QString, button);
    QFETCH(bool, chosen);
    const QStringList entries{QStringLiteral("A:0,1"), QStringLiteral("B:0,2"),
                              QStringLiteral("C:0,3")};
    // One answer for each of the two clicks on Delete in the lambda.
    m_feedback.yesNoAnswers << true << true;
    ModalDriver::onNext<TFormPresets>([&](TFormPresets *form) {
        auto *list = form->findChild<QListWidget *>(QStringLiteral("Presets"));
        auto *del = form->findChild<JButton *>(QStringLiteral("JButton3"));
        // Only the first row is selected by hand. Deleting A selects B, the second Delete removes
        // B and selects C, so C is the choice and the only preset kept.
        select(list, 0);
        QTest::mouseClick(del, Qt::LeftButton);
        QTest::mouseClick(del, Qt::LeftButton);
        QTest::mouseClick(form->findChild<JButton *>(button), Qt::LeftButton);
    });
    const std::optional<PresetDialogs::Choice> choice =
        TFormPresets::ChoosePreset(m_feedback, nullptr, entries);
    // Cancel returns no choice at all, and with it no list of kept presets, so the caller never
    // learns of the deletions.
    QCOMPARE(choice.has_value(), chosen);
    if (chosen) {
        QCOMPARE(choice->entry, QStringLiteral("C:0,3"));
        QCOMPARE(choice->kept, QStringList{QStringLiteral("C:0,3")});
    }
}

void TestFormPresets::doubleClickLoads()
{
    ModalDriver::onNext<TFormPresets>([&](TFormPresets *form) {
        auto *list = form->findChild<QListWidget *>(QStringLiteral("Presets"));
        const QPoint at = list->visualItemRect(list->item(1)).center();
        // The list view reports a double click only for an item it has already seen pressed, so a
        // plain click on the same spot comes first, as with a real mouse.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
    // Nobody clicks OK in this test: the double click itself has to close the dialog and return
    // the entry.
    const std::optional<PresetDialogs::Choice> choice = TFormPresets::ChoosePreset(
        m_feedback, nullptr, {QStringLiteral("A:0,1"), QStringLiteral("B:0,2")});
    // Leaves the function when there is no choice, so the next line never reads an empty optional.
    QVERIFY(choice);
    QCOMPARE(choice->entry, QStringLiteral("B:0,2"));
}

void TestFormPresets::listColours()
{
    TFormPresets form(m_feedback);
    form.setEntries({QStringLiteral("A:0,1"), QStringLiteral("B:0,2")});
    form.show();
    // The colours depend on the focus, which a window can get only once it is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *list = form.findChild<QListWidget *>(QStringLiteral("Presets"));
    select(list, 0);
    list->setFocus();
    // The focus may arrive a little later than setFocus() returns, so this retries instead of
    // checking once.
    QTRY_VERIFY(list->hasFocus());
    const QRect first = list->visualItemRect(list->item(0));
    const QRect second = list->visualItemRect(list->item(1));
    // The sample points below are taken from the row rectangles, so a wrong row height is caught
    // before the colours are compared.
    QCOMPARE(first.height(), 18);
    const QImage image = list->viewport()->grab().toImage();
    const auto at = [&image](int x, int y) { return QColor(image.pixel(x, y)); };
    // Selected with the focus: light blue inside (away from the text), the edge dotted
    // by the focus frame over the blue one.
    QSet<QRgb> edge;
    // Gathers the different colours along the top edge without the end pixels. As a set, the
    // result must hold exactly the blue of the edge and the black of the dots, so both have to
    // occur and nothing else may.
    for (int x = first.left() + 1; x < first.right() - 1; ++x)
        edge.insert(image.pixel(x, first.top()));
    QCOMPARE(edge, (QSet<QRgb>{QColor(91, 144, 196).rgb(), QColor(Qt::black).rgb()}));
    QCOMPARE(at(first.right() - 3, first.center().y()), QColor(190, 213, 235));
    // The last pixel column still has the list's own colour: the selection ends one pixel before
    // the row does.
    QCOMPARE(at(first.right(), first.center().y()), QColor(249, 249, 250));
    // Not selected: the list's own colour.
    QCOMPARE(at(second.right() - 3, second.center().y()), QColor(249, 249, 250));
    QCOMPARE(at(second.left() + 1, second.top()), QColor(249, 249, 250));

    // Without the focus the selection is paler.
    form.findChild<JButton *>(QStringLiteral("JButton2"))->setFocus();
    // The image is taken only after the focus has really gone, or it could still show the stronger
    // colour.
    QTRY_VERIFY(!list->hasFocus());
    const QImage unfocused = list->viewport()->grab().toImage();
    QCOMPARE(QColor(unfocused.pixel(first.right() - 3, first.center().y())), QColor(222, 234, 245));
}

void TestFormPresets::saveNeedsAName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("blanks") << QStringLiteral("   ") << false;
    QTest::newRow("a name") << QStringLiteral(" a:b ") << true;
}

void TestFormPresets::saveNeedsAName()
{
    QFETCH(QString, typed);
    // Starts as true, so the rows expecting false can pass only if the lambda really read the
    // button.
    bool enabled = true;
    ModalDriver::onNext<TFormSavePresets>([&](TFormSavePresets *form) {
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Edit1")), typed);
        enabled = form->findChild<JButton *>(QStringLiteral("JButton2"))->isEnabled();
        form->reject();
    });
    // Rejecting gives an empty text in each row, even after the valid name " a:b " was typed.
    QCOMPARE(TFormSavePresets::AskPresetName(nullptr), QString());
    QTEST(enabled, "enabled");
}

void TestFormPresets::saveReturnsTheNameAsTyped_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    // Blanks and colon come back as typed. A colon within a name does no harm, because the list
    // takes the last colon of an entry as the end of the name.
    QTest::newRow("OK") << "JButton2"
                        << " Team: A ";
    QTest::newRow("Cancel") << "JButton1"
                            << "";
}

void TestFormPresets::saveReturnsTheNameAsTyped()
{
    QFETCH(QString, button);
    ModalDriver::onNext<TFormSavePresets>([&](TFormSavePresets *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("Save Preset"));
        QCOMPARE(form->size(), QSize(249, 138));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Edit1")),
                         QStringLiteral(" Team: A "));
        QTest::mouseClick(form->findChild<JButton *>(button), Qt::LeftButton);
    });
    QTEST(TFormSavePresets::AskPresetName(nullptr), "name");
}

QTEST_MAIN(TestFormPresets)
#include "tst_formpresets.moc"
