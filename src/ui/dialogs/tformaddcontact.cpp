/*
 * Edits one contact at a time. The controls are built once in the constructor;
 * ExecuteContactDialog() then loads a record, runs the dialog and, on OK, copies name, phone and
 * block flag back. While the dialog runs, m_record points to the caller's record, and the chosen
 * country is written to it and read from it, also for the prefix and the validity note. The phone
 * field drives the rest: a text change updates the OK button and the note, and a number in
 * international form also selects its country.
 */
#include "tformaddcontact.h"

#include "addressbook/phonenumbers.h"
#include "core/codepage.h"
#include "core/contactdata.h"
#include "core/countrydata.h"
#include "core/session.h"
#include "ui/dialogs/phoneedit.h"
#include "ui/widgets/arrowbutton.h"
#include "ui/widgets/codepagemarks.h"
#include "ui/widgets/editlook.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"
#include "ui/widgets/menutypeahead.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/tilebevel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

// A function rather than a constant, so that the text is translated when it is needed and not
// during static initialisation, before a translator is installed.
QString countryHint()
{
    return QCoreApplication::translate("TFormAddContact", "Select country");
}
QString phoneHint()
{
    return QCoreApplication::translate("TFormAddContact", "Please enter area/provider + number");
}

// A field-coloured box in the edits' bevel, holding labels and a borderless edit.
QWidget *fieldPanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new TileBevelPanel(EditLook::fieldColor(), parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    return panel;
}

} // namespace

TFormAddContact::TFormAddContact(const Session &session, QWidget *parent)
    : OvikDialog(parent, QStringLiteral("FormAddContact"), QSize(250, 305), 8), m_session(session)
{
    setWindowTitle(tr("Add contact"));
    auto *intro = new QLabel(tr("To add a contact, fill out all the fields below."), this);
    intro->setObjectName(QStringLiteral("Label4"));
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    intro->setGeometry(8, 45, 234, 29);

    buildCountryRow();

    addLabel(tr("Name:"), QPoint(8, 128), QStringLiteral("Label2"));
    m_name = addEdit(QStringLiteral("Name"), QRect(8, 144, 235, 21), EditLook::fieldColor());
    m_name->setToolTip(tr("Enter contact name"));
    // The name travels in the 8-bit code page.
    CodePageMarks::watch(m_name, m_session.codePage);
    LabelBuddy::bind(this, "Label2", m_name);

    buildPhoneRow();

    m_block = new QCheckBox(tr("Block replies from this contact"), this);
    m_block->setObjectName(QStringLiteral("Block"));
    m_block->move(24, 232);
    // Sized for its caption: where Tahoma is missing the fallback face runs wider.
    m_block->resize(std::max(170, m_block->sizeHint().width()), 17);

    m_ok = addButton(tr("&OK"), QStringLiteral("JButton1"), QRect(86, 267, 75, 22), jmrOk);
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    JButton *cancel =
        addButton(tr("&Cancel"), QStringLiteral("JButton2"), QRect(166, 267, 75, 22), jmrCancel);
    cancel->setCancel(true);

    m_countryMenu = new OwnerDrawnMenu(this);
    m_countryMenu->setObjectName(QStringLiteral("PopupMenuCountries"));
    // About two hundred countries: typing finds one.
    new MenuTypeAhead(m_countryMenu);
}

void TFormAddContact::buildCountryRow()
{
    addLabel(tr("Country:"), QPoint(8, 80), QStringLiteral("Label6"));
    QWidget *panel = fieldPanel(this, QStringLiteral("Panel4"), QRect(8, 96, 210, 21));
    panel->setToolTip(countryHint());
    m_labelCountry = addLabel(QString(), QPoint(2, 2), QStringLiteral("LabelCountry"), panel);
    m_labelCountry->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The whole box answers a click, not just the letters of the country.
    m_labelCountry->setGeometry(2, 2, 206, 17);
    // A label has no clicked signal, so eventFilter() watches for the mouse release instead.
    m_labelCountry->installEventFilter(this);

    m_moreCountries = new ArrowButton(this);
    m_moreCountries->setObjectName(QStringLiteral("moreCountries"));
    m_moreCountries->setColors(JButton::programColors());
    m_moreCountries->setGeometry(218, 96, 24, 20);
    m_moreCountries->setToolTip(countryHint());
    connect(m_moreCountries, &JButton::clicked, this, &TFormAddContact::moreCountriesClick);
    LabelBuddy::bind(this, "Label6", m_moreCountries);
}

void TFormAddContact::buildPhoneRow()
{
    addLabel(tr("Phone:"), QPoint(8, 176), QStringLiteral("Label3"));
    QWidget *panel = fieldPanel(this, QStringLiteral("Panel2"), QRect(8, 192, 235, 21));
    panel->setToolTip(phoneHint());
    // Right-aligned so that the prefix ends just before the digits, however long it is.
    m_phoneSuffix = addLabel(QString(), QPoint(2, 2), QStringLiteral("LabelPhoneSuffix"), panel);
    m_phoneSuffix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label ends at x = 2 + 76 = 78, two pixels before the edit, which starts at 80.
    m_phoneSuffix->setGeometry(2, 2, 76, 16);
    m_phone = new PhoneEdit(panel);
    m_phone->setObjectName(QStringLiteral("Phone"));
    m_phone->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; padding: 0; }")
                               .arg(EditLook::fieldColor().name()));
    // The dialog's face, as in the name box: a style sheet of its own would otherwise
    // leave the digits in the desktop's default face.
    m_phone->setFont(font());
    m_phone->setGeometry(80, 2, 152, 16);
    m_phone->setToolTip(phoneHint());
    // The slots run in the order they are connected: first the button and the note, then the
    // search for a country. PhoneChange() uses m_ok, which the constructor creates only after this
    // row, so the field's text must not change before that.
    connect(m_phone, &QLineEdit::textChanged, this, &TFormAddContact::PhoneChange);
    connect(m_phone, &QLineEdit::textChanged, this, &TFormAddContact::PhoneCountryFromNumber);
    m_phoneNote = addLabel(QString(), QPoint(8, 214), QStringLiteral("LabelPhoneNote"));
    m_phoneNote->setStyleSheet(QStringLiteral("QLabel { color: #e00000; }"));
    m_phoneNote->setGeometry(8, 214, 235, 15);
    LabelBuddy::bind(this, "Label3", m_phone);
}

QString TFormAddContact::countryCaption(const CountryData &country)
{
    return country.name + QStringLiteral(" (") + country.code + QLatin1Char(')');
}

// Leaving the dialog other than by OK keeps the record's name, phone and block flag as they were.
// The country is not copied with them, because SelectCountry() has already put it into the record.
bool TFormAddContact::ExecuteContactDialog(ContactData &record, bool isNew)
{
    setWindowTitle(isNew ? tr("Add contact") : tr("Edit contact"));
    m_moreCountries->setFocus();
    LoadContact(record);
    const int result = exec();
    // The record is the caller's; nothing may touch it once the dialog is gone.
    m_record = nullptr;
    if (result != jmrOk)
        return false;
    record.isGroup = false;
    record.name = m_name->text().trimmed();
    record.phone = m_phone->text().trimmed();
    record.blocked = m_block->isChecked();
    return true;
}

void TFormAddContact::LoadContact(ContactData &record)
{
    // Set first, because changing the phone text below runs slots that read the record's country
    // and may replace it.
    m_record = &record;
    m_name->setText(record.name);
    m_phone->setText(record.phone);
    // setText() emits nothing when the text stays the same, as when the reused dialog opens again
    // with the same number, so the button and the note are refreshed directly.
    PhoneChange();
    m_block->setChecked(record.blocked);
    // Comes last and reads the record afresh: if the stored phone began with "+" or "00", the text
    // change may just have set another country, and that one is kept.
    SelectCountry(record.country);
}

void TFormAddContact::SelectCountry(const CountryData *country)
{
    // Null means no country yet and falls back to the entry with code US. If the list has no such
    // entry, the label is cleared and the record's country is left alone.
    if (!country) {
        for (const auto &entry : m_session.CountryList) {
            if (entry.record->code == QLatin1String("US")) {
                country = entry.record;
                break;
            }
        }
    }
    if (country) {
        m_labelCountry->setText(countryCaption(*country));
        if (m_record)
            m_record->country = country;
    } else {
        // Nothing is chosen: a country left from an earlier contact must not show.
        m_labelCountry->clear();
    }
    // Has to follow the assignment above, since the prefix is taken from the record and not from
    // the argument.
    UpdatePhonePrefix();
}

void TFormAddContact::UpdatePhonePrefix()
{
    const CountryData *country = m_record ? m_record->country : nullptr;
    m_phoneSuffix->setText(country ? QStringLiteral("+") + country->phonePrefix : QString());
    UpdatePhoneNote();
}

// Splits a number in international form into a country and its national part. Keys enter digits
// only, so a "+" comes from pasting or from a loaded record, while "00" can also be typed. As long
// as parse() finds no calling code the text is left alone, and the next change tries again.
void TFormAddContact::PhoneCountryFromNumber()
{
    const QString typed = m_phone->text().trimmed();
    if (!typed.startsWith(QLatin1Char('+')) && !typed.startsWith(QLatin1String("00")))
        return;
    const CountryData *current = m_record ? m_record->country : nullptr;
    const PhoneNumbers::Parsed parsed =
        PhoneNumbers::parse(typed, current ? current->code : QString());
    if (!parsed.international || parsed.callingCode.isEmpty())
        return;
    const CountryData *chosen = nullptr;
    for (const auto &entry : m_session.CountryList) {
        if (entry.record->phonePrefix != parsed.callingCode)
            continue;
        // Several countries can share a calling code. For code 1 and region CA, a list with US
        // ahead of CA first takes US, then CA replaces it and ends the search. If no entry matches
        // the region, the first one with the calling code remains.
        if (!chosen || entry.record->code == parsed.region)
            chosen = entry.record;
        if (entry.record->code == parsed.region)
            break;
    }
    if (!chosen)
        return;
    // The country goes first, so that the shortened number is checked against the new one. Setting
    // the text runs this method again, and that nested call returns at once unless the text still
    // starts with "+" or "00".
    SelectCountry(chosen);
    m_phone->setText(parsed.national);
}

// Runs after a change of the text and after a change of the country, since validity depends on
// both. An empty field or a missing country gives no note.
void TFormAddContact::UpdatePhoneNote()
{
    const CountryData *country = m_record ? m_record->country : nullptr;
    const QString typed = m_phone->text().trimmed();
    // A note, not a refusal: OK stays possible.
    const bool wrong =
        country && !typed.isEmpty() && !PhoneNumbers::isValidFor(typed, country->code);
    m_phoneNote->setText(wrong ? tr("Not a valid number for %1").arg(country->name) : QString());
}

void TFormAddContact::fillCountryMenu()
{
    // Clearing deletes the earlier actions along with their connections, so a country pointer
    // captured at a previous opening can no longer be picked.
    m_countryMenu->clear();
    for (const auto &entry : m_session.CountryList) {
        const CountryData *country = entry.record;
        // A name is shown as the service spells it: "&" makes no accelerator here.
        QAction *item = m_countryMenu->addAction(
            countryCaption(*country).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, country] { SelectCountry(country); });
    }
}

void TFormAddContact::moreCountriesClick()
{
    // Built at every opening, so the menu always shows the list the service sent last.
    fillCountryMenu();
    if (m_countryMenu->isEmpty())
        return;
    OwnerDrawnMenu::execRightAlignedBeside(
        m_countryMenu, QRect(m_moreCountries->mapToGlobal(QPoint()), m_moreCountries->size()));
}

void TFormAddContact::PhoneChange()
{
    // The name may stay empty; a contact needs a phone.
    m_ok->setEnabled(!m_phone->text().trimmed().isEmpty());
    UpdatePhoneNote();
}

bool TFormAddContact::eventFilter(QObject *watched, QEvent *event)
{
    // The label behaves like a button: only a left release still inside it opens the menu, so
    // dragging away before letting go cancels the click.
    if (watched == m_labelCountry && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_labelCountry->rect().contains(mouse->position().toPoint())) {
            moreCountriesClick();
            return true;
        }
    }
    return OvikDialog::eventFilter(watched, event);
}
