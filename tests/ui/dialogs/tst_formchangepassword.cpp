// The password dialog offscreen: it closes with OK only when both new passwords are
// the same (exactly), says "Passwords do not match!" otherwise and stays open, and
// hands back the passwords as typed.

#include "support/modaldriver.h"
#include "support/recordinguserfeedback.h"
#include "ui/dialogs/tformchangepassword.h"
#include "ui/widgets/jbutton.h"

#include <QLineEdit>
#include <QTest>

// Drives the dialog through the static ExecuteChangePasswordDialog(), as a caller would. That call
// does not return while the dialog is open, so a test first registers a lambda with
// ModalDriver::onNext(), and the lambda then types, clicks and reads on the open form. What it saw
// comes back through captured locals, the passwords through the two reference arguments, and
// messages through the recording feedback object. The lambda has to see to it that the dialog
// ends, or the call would go on waiting.
class TestFormChangePassword : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void okChecksTheNewPasswords_data();
    void okChecksTheNewPasswords();
    void mismatchKeepsTheDialogOpenUntilFixed();
    void cancelledGivesNothing_data();
    void cancelledGivesNothing();
    void captionFocusEchoAndOwner();

private:
    std::unique_ptr<RecordingUserFeedback> m_feedback;
};

namespace {

// The object names tie the tests to the form: findChild() searches the whole widget tree by name
// and returns null when nothing matches, so a renamed field has to be renamed here too.
QLineEdit *edit(QWidget *form, const char *name)
{
    return form->findChild<QLineEdit *>(QLatin1String(name));
}

JButton *button(QWidget *form, const char *name)
{
    return form->findChild<JButton *>(QLatin1String(name));
}

} // namespace

// Qt Test calls init() before each test function and again before each data row. A fresh recorder
// keeps the notice of a mismatch row out of the next row, which may expect none.
void TestFormChangePassword::init()
{
    m_feedback = std::make_unique<RecordingUserFeedback>();
}

void TestFormChangePassword::okChecksTheNewPasswords_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirm");
    // Serves twice: as the expected return value, and inverted as whether the form is still
    // visible after the click on OK.
    QTest::addColumn<bool>("closes");
    QTest::newRow("same") << QStringLiteral("old") << QStringLiteral("n3w") << QStringLiteral("n3w")
                          << true;
    QTest::newRow("different") << QStringLiteral("old") << QStringLiteral("n3w")
                               << QStringLiteral("new") << false;
    QTest::newRow("letter case counts")
        << QStringLiteral("old") << QStringLiteral("Secret") << QStringLiteral("secret") << false;
    // "pw " against "pw" would count as equal if the dialog trimmed its input, so this row pins
    // the exact comparison.
    QTest::newRow("blanks count") << QStringLiteral("old") << QStringLiteral("pw ")
                                  << QStringLiteral("pw") << false;
    // keyClicks() with an empty string types nothing, so both fields stay empty. Empty equals
    // empty, and the dialog closes without asking for a longer password.
    QTest::newRow("both empty") << QStringLiteral("old") << QString() << QString() << true;
    QTest::newRow("nothing at all") << QString() << QString() << QString() << true;
    QTest::newRow("blanks kept") << QStringLiteral(" old ") << QStringLiteral(" n ")
                                 << QStringLiteral(" n ") << true;
}

void TestFormChangePassword::okChecksTheNewPasswords()
{
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirm);
    QFETCH(bool, closes);
    bool openAfterOk = false;
    ModalDriver::onNext<TFormChangePassword>([&](TFormChangePassword *form) {
        QTest::keyClicks(edit(form, "Edit1"), current);
        QTest::keyClicks(edit(form, "Edit2"), newPassword);
        QTest::keyClicks(edit(form, "Edit3"), confirm);
        QTest::mouseClick(button(form, "JButton2"), Qt::LeftButton);
        // Lets events queued by the click run before the visibility is read.
        QCoreApplication::processEvents();
        openAfterOk = form->isVisible();
        // A refused OK leaves the dialog running. Rejecting it here lets the blocking call below
        // return, with false as the expected result.
        if (openAfterOk)
            form->reject();
    });
    // Start values that no row types, so the comparisons below show that OK really wrote both
    // strings, even where the typed password is empty.
    QString gotCurrent = QStringLiteral("untouched");
    QString gotNew = QStringLiteral("untouched");
    const bool ok =
        TFormChangePassword::ExecuteChangePasswordDialog(*m_feedback, nullptr, gotCurrent, gotNew);
    QCOMPARE(ok, closes);
    QCOMPARE(openAfterOk, !closes);
    if (closes) {
        QCOMPARE(gotCurrent, current);
        QCOMPARE(gotNew, newPassword);
        QVERIFY(m_feedback->notices.isEmpty());
    } else {
        QCOMPARE(m_feedback->notices, QStringList{QStringLiteral("Passwords do not match!")});
        QCOMPARE(m_feedback->noticeOwners.value(0)->objectName(),
                 QStringLiteral("FormChangePassword"));
    }
}

// Goes through a failed and a successful attempt in one dialog. "abc" against "abd" gives the
// notice; Backspace turns "abd" into "ab", typing c makes it "abc", and the second Return closes
// with OK. Exactly one notice at the end shows that the second attempt raised none.
void TestFormChangePassword::mismatchKeepsTheDialogOpenUntilFixed()
{
    ModalDriver::onNext<TFormChangePassword>([&](TFormChangePassword *form) {
        QTest::keyClicks(edit(form, "Edit1"), QStringLiteral("demo"));
        QTest::keyClicks(edit(form, "Edit2"), QStringLiteral("abc"));
        QTest::keyClicks(edit(form, "Edit3"), QStringLiteral("abd"));
        // Return in a field clicks OK, the default button.
        edit(form, "Edit3")->setFocus();
        QTest::keyClick(edit(form, "Edit3"), Qt::Key_Return);
        QCoreApplication::processEvents();
        // If the first Return already closed the form, there is nothing left to type into; the
        // checks after the call then judge the result.
        if (!form->isVisible())
            return;
        QTest::keyClick(edit(form, "Edit3"), Qt::Key_Backspace);
        QTest::keyClicks(edit(form, "Edit3"), QStringLiteral("c"));
        QTest::keyClick(edit(form, "Edit3"), Qt::Key_Return);
    });
    QString current;
    QString newPassword;
    QVERIFY(TFormChangePassword::ExecuteChangePasswordDialog(*m_feedback, nullptr, current,
                                                             newPassword));
    QCOMPARE(m_feedback->notices, QStringList{QStringLiteral("Passwords do not match!")});
    QCOMPARE(current, QStringLiteral("demo"));
    QCOMPARE(newPassword, QStringLiteral("abc"));
}

void TestFormChangePassword::cancelledGivesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void TestFormChangePassword::cancelledGivesNothing()
{
    QFETCH(bool, escape);
    ModalDriver::onNext<TFormChangePassword>([&](TFormChangePassword *form) {
        QTest::keyClicks(edit(form, "Edit1"), QStringLiteral("demo"));
        // Both new passwords are equal, so OK would have accepted them and a false result can come
        // only from cancelling.
        QTest::keyClicks(edit(form, "Edit2"), QStringLiteral("x"));
        QTest::keyClicks(edit(form, "Edit3"), QStringLiteral("x"));
        if (escape)
            QTest::keyClick(edit(form, "Edit3"), Qt::Key_Escape);
        else
            QTest::mouseClick(button(form, "JButton1"), Qt::LeftButton);
    });
    // The strings must still hold this text afterwards: a cancelled dialog leaves the caller's
    // variables alone instead of emptying them.
    QString current = QStringLiteral("untouched");
    QString newPassword = QStringLiteral("untouched");
    QVERIFY(!TFormChangePassword::ExecuteChangePasswordDialog(*m_feedback, nullptr, current,
                                                              newPassword));
    QCOMPARE(current, QStringLiteral("untouched"));
    QCOMPARE(newPassword, QStringLiteral("untouched"));
    QVERIFY(m_feedback->notices.isEmpty());
}

void TestFormChangePassword::captionFocusEchoAndOwner()
{
    QWidget owner;
    QString caption;
    QString focused;
    QList<QLineEdit::EchoMode> echo;
    QWidget *parent = nullptr;
    // The lambda only collects values, and the comparisons follow after the call. A failing
    // QCOMPARE returns from the function it stands in, which here would be the lambda, before
    // reject() is reached.
    ModalDriver::onNext<TFormChangePassword>([&](TFormChangePassword *form) {
        caption = form->windowTitle();
        // focusWidget() names the child that has the focus within this form, or would get it once
        // the window is active. With no such child the text stays empty and the comparison below
        // fails.
        focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        for (const char *name : {"Edit1", "Edit2", "Edit3"})
            echo << edit(form, name)->echoMode();
        parent = form->parentWidget();
        form->reject();
    });
    QString current;
    QString newPassword;
    TFormChangePassword::ExecuteChangePasswordDialog(*m_feedback, &owner, current, newPassword);
    QCOMPARE(caption, QStringLiteral("Change Password"));
    QCOMPARE(focused, QStringLiteral("Edit1"));
    QCOMPARE(echo, QList<QLineEdit::EchoMode>(3, QLineEdit::Password));
    QCOMPARE(parent, &owner);
    // The dialog was a child of owner, so finding none there shows it was destroyed by the time
    // the call returned.
    QVERIFY(owner.findChildren<TFormChangePassword *>().isEmpty());
}

QTEST_MAIN(TestFormChangePassword)
#include "tst_formchangepassword.moc"
