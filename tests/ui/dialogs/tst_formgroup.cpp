// The group dialog offscreen: OK only with a name, the name handed back exactly as
// typed, an empty text for a cancelled dialog, and a dialog gone after every use.

#include "support/modaldriver.h"
#include "ui/dialogs/tformgroup.h"
#include "ui/widgets/jbutton.h"

#include <QLineEdit>
#include <QTest>

// Runs the dialog through the static ExecuteGroupDialog(), which takes an owner, a flag for a new
// group and the initial name, and returns the resulting text. A lambda registered beforehand with
// ModalDriver::onNext() works on the open form and ends it by OK, cancelling or reject(). No state
// is shared between the test functions: results travel in the return value or in locals captured
// by the lambda.
class TestFormGroup : public QObject
{
    Q_OBJECT
private slots:
    void okNeedsAName_data();
    void okNeedsAName();
    void returnsTheNameAsTyped_data();
    void returnsTheNameAsTyped();
    void cancelledGivesEmptyText_data();
    void cancelledGivesEmptyText();
    void captionFocusAndOwner_data();
    void captionFocusAndOwner();
};

void TestFormGroup::okNeedsAName_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    // Backspaces are sent after the typed text, so a row can also take away characters of the
    // initial name.
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << QString() << QString() << 0 << false;
    QTest::newRow("blanks typed") << QString() << QStringLiteral("   ") << 0 << false;
    QTest::newRow("blanks given") << QStringLiteral("  ") << QString() << 0 << false;
    QTest::newRow("name given") << QStringLiteral("Friends") << QString() << 0 << true;
    // " F " counts as a name: blanks around it do not matter for enabling OK, while blanks alone
    // do not enable it.
    QTest::newRow("name typed") << QString() << QStringLiteral(" F ") << 0 << true;
    // One Backspace turns "F" into an empty text, so the button has to be disabled again, not just
    // start out that way.
    QTest::newRow("name taken back") << QStringLiteral("F") << QString() << 1 << false;
}

void TestFormGroup::okNeedsAName()
{
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    bool enabled = false;
    ModalDriver::onNext<TFormGroup>([&](TFormGroup *form) {
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        // Moves the cursor to the end and drops any selection. Otherwise typing could replace a
        // preselected initial name instead of adding to it.
        edit->end(false);
        QTest::keyClicks(edit, typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        // The state has to be read while the dialog is open; reject() then ends it, since OK may
        // be disabled and could not.
        enabled = form->findChild<JButton *>(QStringLiteral("JButton2"))->isEnabled();
        form->reject();
    });
    // The returned text is of no interest here; the outcome is the flag captured by the lambda.
    TFormGroup::ExecuteGroupDialog(nullptr, true, initial);
    QTEST(enabled, "enabled");
}

void TestFormGroup::returnsTheNameAsTyped_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("returnKey");
    QTest::addColumn<QString>("name");
    QTest::newRow("typed") << QString() << QStringLiteral("Friends") << false
                           << QStringLiteral("Friends");
    // The blanks that are ignored when deciding whether there is a name still belong to the
    // result: nothing is trimmed on the way out.
    QTest::newRow("blanks kept") << QString() << QStringLiteral("  Friends  ") << false
                                 << QStringLiteral("  Friends  ");
    // Nothing is typed, so "Family " has to come back with its trailing blank, as it was passed
    // in.
    QTest::newRow("initial name kept")
        << QStringLiteral("Family ") << QString() << false << QStringLiteral("Family ");
    // "Work" plus the typed " mates" gives "Work mates", and Return takes the place of the click
    // on JButton2.
    QTest::newRow("appended, Return") << QStringLiteral("Work") << QStringLiteral(" mates") << true
                                      << QStringLiteral("Work mates");
}

void TestFormGroup::returnsTheNameAsTyped()
{
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(bool, returnKey);
    ModalDriver::onNext<TFormGroup>([&](TFormGroup *form) {
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        edit->end(false);
        QTest::keyClicks(edit, typed);
        if (returnKey)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton2")),
                              Qt::LeftButton);
    });
    // QTEST evaluates its first argument once, so the dialog runs a single time, and compares the
    // result with the row's "name" column.
    QTEST(TFormGroup::ExecuteGroupDialog(nullptr, false, initial), "name");
}

void TestFormGroup::cancelledGivesEmptyText_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << QStringLiteral("button");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("window closed") << QStringLiteral("close");
}

void TestFormGroup::cancelledGivesEmptyText()
{
    QFETCH(QString, how);
    ModalDriver::onNext<TFormGroup>([&](TFormGroup *form) {
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        // Changes the text first, so an empty result shows that neither the initial name nor the
        // edited one is handed back after cancelling.
        QTest::keyClicks(edit, QStringLiteral(" more"));
        if (how == QLatin1String("button"))
            QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton1")),
                              Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            form->close();
    });
    // A null and an empty QString compare equal, so this accepts either as the empty answer.
    QCOMPARE(TFormGroup::ExecuteGroupDialog(nullptr, false, QStringLiteral("Friends")), QString());
}

// The flag decides the caption. The initial name appears in both cases, even for a new group.
void TestFormGroup::captionFocusAndOwner_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("caption");
    QTest::newRow("new") << true << QStringLiteral("Add group");
    QTest::newRow("edit") << false << QStringLiteral("Edit group");
}

void TestFormGroup::captionFocusAndOwner()
{
    QFETCH(bool, isNew);
    QWidget owner;
    QString caption;
    QString text;
    QString focused;
    QWidget *parent = nullptr;
    // Values are copied out while the form exists and compared after the call, because the dialog
    // is gone by then and a failed comparison in here would skip reject().
    ModalDriver::onNext<TFormGroup>([&](TFormGroup *form) {
        caption = form->windowTitle();
        text = form->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
        focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        parent = form->parentWidget();
        form->reject();
    });
    TFormGroup::ExecuteGroupDialog(&owner, isNew, QStringLiteral("Friends"));
    QTEST(caption, "caption");
    QCOMPARE(text, QStringLiteral("Friends"));
    QCOMPARE(focused, QStringLiteral("Edit1"));
    QCOMPARE(parent, &owner);
    // Made for one use: nothing of it is left.
    QVERIFY(owner.findChildren<TFormGroup *>().isEmpty());
}

QTEST_MAIN(TestFormGroup)
#include "tst_formgroup.moc"
