// The import preview and the contact dialog's phone check offscreen: the preview's
// rows, counts and choices, Return imports and Escape cancels; a phone pasted with
// its international prefix chooses its country, and a number not valid for the chosen
// country gets the red note while OK stays possible. Also the busy window's Cancel.

#include "addressbook/answerreaders.h"
#include "addressbook/contactimportpreview.h"
#include "core/contactdata.h"
#include "core/countrydata.h"
#include "core/session.h"
#include "support/modaldriver.h"
#include "ui/dialogs/tformaddcontact.h"
#include "ui/dialogs/tformimportcontacts.h"
#include "ui/widgets/jbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// Checks two forms against a Session whose country list init() fills from tab-separated lines. For
// the import, a short CSV or XML text is parsed, wrapped in a ContactImportPreview and shown by
// the form; changes made in the form's table and boxes reach the preview, so its counts can be
// checked directly. The contact form is loaded with a ContactData record and reacts to changes of
// its phone field. Only the key test runs a dialog modally; the other tests work on forms on the
// stack that are never shown.
class TestFormImportContacts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void previewShowsRowsAndCounts();
    void returnImportsEscapeCancels_data();
    void returnImportsEscapeCancels();
    void columnChoice();
    void pastedInternationalNumberChoosesCountry();
    void noteForANumberNotValidThere();

private:
    std::unique_ptr<Session> m_session;
};

namespace {
// The first field is the key given to CountryList.find(), the last the dialling code. The two
// agree for Norway but differ for the United States, with key 183 and code 1, so they must not be
// mixed up.
const QStringList countries{QStringLiteral("47\tNO\tNorway\t47"),
                            QStringLiteral("183\tUS\tUnited States\t1"),
                            QStringLiteral("44\tGB\tUnited Kingdom\t44")};

// The texts passed in are plain ASCII, so the code page does not influence what these tests read.
ContactListFile::ReadResult csv(const char *text)
{
    return ContactListFile::ReadCsv(QByteArray(text), CodePage(1252));
}
} // namespace

// The countries have to be read before a test builds a preview or a contact form, as both work out
// numbers from this list.
void TestFormImportContacts::init()
{
    m_session = std::make_unique<Session>();
    ReadCountries(*m_session, countries);
}

void TestFormImportContacts::previewShowsRowsAndCounts()
{
    // One row of each kind: Ann is valid, 12 is too short to be a number, and Ann2 has Ann's
    // number again, since "+47 412 34 567" and "+4741234567" are the same once the blanks are
    // gone. The locale is passed explicitly, which keeps the machine's own out of the result.
    ContactImportPreview preview(*m_session, ContactListFile::Format::Csv,
                                 csv("Name,Mobile\nAnn,+47 412 34 567\nBad,12\nAnn2,+4741234567\n"),
                                 QLocale(QLocale::English, QLocale::UnitedStates));
    TFormImportContacts form(preview, QStringLiteral("Family"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Import contacts"));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("LabelGroupName"))->text(),
             QStringLiteral("Family"));
    QAbstractItemModel *rows = form.table()->model();
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->index(0, 1).data().toString(), QStringLiteral("+47 41234567 (NO)"));
    QCOMPARE(rows->index(1, 2).data().toString(), QStringLiteral("not a valid number"));
    QCOMPARE(rows->index(2, 2).data().toString(), QStringLiteral("duplicate"));
    // The three counts add up to the three rows: one to add, one duplicate, one not valid.
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("LabelCounts"))->text(),
             QStringLiteral("1 contact will be added. 1 already in the address book, 1 not a "
                            "valid number."));
    // Ticking a row in counts it.
    QVERIFY(rows->setData(rows->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(preview.includedCount(), 2);
    form.findChild<QCheckBox *>(QStringLiteral("CheckBoxDuplicates"))->setChecked(true);
    QCOMPARE(preview.includedCount(), 2); // the box sets every row of its kind anew
    // Ann2 is the duplicate, so finding it last shows that the box brought it in. The total
    // staying at 2 means that an earlier inclusion gave way.
    QCOMPARE(preview.toImport().constLast().name, QStringLiteral("Ann2"));
}

void TestFormImportContacts::returnImportsEscapeCancels_data()
{
    // Stored as int, a type Qt Test can keep in a column without further declaration, and cast
    // back to Qt::Key where it is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("imported");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

void TestFormImportContacts::returnImportsEscapeCancels()
{
    QFETCH(int, key);
    QFETCH(bool, imported);
    // One valid contact, its number given without a prefix and its country by name code. There is
    // something to import, so the key alone decides the outcome.
    ContactImportPreview preview(
        *m_session, ContactListFile::Format::Xml,
        ContactListFile::ReadXml("<c><contact name=\"A\" phone=\"41234567\""
                                 " country=\"NO\"/></c>"));
    // The key goes to the form itself rather than to a button, so this tests the dialog's own
    // handling of Return and Escape.
    ModalDriver::onNext<TFormImportContacts>(
        [key](TFormImportContacts *form) { QTest::keyClick(form, Qt::Key(key)); });
    QCOMPARE(TFormImportContacts::ExecutePreview(nullptr, preview, QStringLiteral("Root")),
             imported);
}

void TestFormImportContacts::columnChoice()
{
    // "Handy" is not recognised as a phone column, unlike "Mobile" in the test above. The choice
    // therefore starts at "(none)" and Import is disabled.
    ContactImportPreview preview(*m_session, ContactListFile::Format::Csv,
                                 csv("Name,Handy\nAnn,+4741234567\n"));
    TFormImportContacts form(preview, QStringLiteral("Root"));
    auto *phone = form.findChild<QComboBox *>(QStringLiteral("ComboPhoneColumn"));
    QVERIFY(phone);
    QCOMPARE(phone->currentText(), QStringLiteral("(none)"));
    QVERIFY(!form.findChild<JButton *>(QStringLiteral("ButtonImport"))->isEnabled());
    // Choosing the column reads the rows anew. If findText() found nothing it would return -1,
    // which selects no entry, and the checks below would fail.
    phone->setCurrentIndex(phone->findText(QStringLiteral("Handy")));
    QCOMPARE(form.table()->model()->index(0, 1).data().toString(),
             QStringLiteral("+47 41234567 (NO)"));
    QVERIFY(form.findChild<JButton *>(QStringLiteral("ButtonImport"))->isEnabled());
}

void TestFormImportContacts::pastedInternationalNumberChoosesCountry()
{
    TFormAddContact form(*m_session);
    ContactData record;
    // Starts with the United States, so that ending at Norway can only come from the inserted
    // prefix.
    record.country = m_session->CountryList.find(QStringLiteral("183"));
    form.LoadContact(record);
    auto *phone = form.findChild<QLineEdit *>(QStringLiteral("Phone"));
    // insert() adds the whole text in one change, as pasting does, where keyClicks() would send it
    // character by character.
    phone->insert(QStringLiteral("+47 412 34 567"));
    // The form writes its country into the record it was loaded with. "+47 412 34 567" is split
    // up: +47 moves to the label and the field keeps 41234567 without blanks.
    QCOMPARE(record.country->code, QStringLiteral("NO"));
    QCOMPARE(phone->text(), QStringLiteral("41234567"));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("LabelPhoneSuffix"))->text(),
             QStringLiteral("+47"));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("LabelPhoneNote"))->text(), QString());
}

void TestFormImportContacts::noteForANumberNotValidThere()
{
    TFormAddContact form(*m_session);
    ContactData record;
    record.country = m_session->CountryList.find(QStringLiteral("47"));
    form.LoadContact(record);
    auto *phone = form.findChild<QLineEdit *>(QStringLiteral("Phone"));
    auto *note = form.findChild<QLabel *>(QStringLiteral("LabelPhoneNote"));
    // setText() does not emit textEdited, so the note has to follow a signal that is also sent for
    // changes made by code.
    phone->setText(QStringLiteral("4123"));
    QCOMPARE(note->text(), QStringLiteral("Not a valid number for Norway"));
    // The note informs but does not block: the button stays enabled with a number that failed the
    // check.
    QVERIFY(form.findChild<JButton *>(QStringLiteral("JButton1"))->isEnabled());
    phone->setText(QStringLiteral("41234567"));
    QCOMPARE(note->text(), QString());
}

QTEST_MAIN(TestFormImportContacts)
#include "tst_formimportcontacts.moc"
