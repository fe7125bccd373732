#pragma once
// The contact dialog: a contact's country (from the service's list, through a
// right-aligned menu), name, phone digits and reply blocking. Made once and reused
// for every contact the address book adds or edits.

#include "ui/dialogs/ovikdialog.h"

struct ContactData;
struct CountryData;
class ArrowButton;
class JButton;
class OwnerDrawnMenu;
class PhoneEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class Session;

class TFormAddContact : public OvikDialog
{
    Q_OBJECT

public:
    // The countries are the session's CountryList, read anew at every opening.
    explicit TFormAddContact(const Session &session, QWidget *parent = nullptr);

    // Shows the dialog for record ("Add contact" when isNew, else "Edit contact").
    // On OK writes the trimmed name and phone and the block flag into record, makes
    // it a contact and returns true; otherwise leaves record as it was, except for a
    // country chosen meanwhile, and returns false.
    bool ExecuteContactDialog(ContactData &record, bool isNew);
    // Fills every control from record, which the dialog then works on.
    void LoadContact(ContactData &record);
    // Chooses country for the record; with none, the first country coded "US".
    void SelectCountry(const CountryData *country);
    // "+" and the chosen country's prefix in front of the phone; empty without one.
    void UpdatePhonePrefix();
    // The country button (and the country label): the country menu under the button.
    void moreCountriesClick();

    // A country as the menu and the label show it: "Norway (NO)".
    static QString countryCaption(const CountryData &country);
    OwnerDrawnMenu *countryMenu() const { return m_countryMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCountryRow();
    void buildPhoneRow();
    void fillCountryMenu();
    void PhoneChange();
    // A number typed with its international prefix chooses its country and keeps the
    // national number; one not valid for the chosen country gets a red note.
    void PhoneCountryFromNumber();
    void UpdatePhoneNote();

    const Session &m_session;
    ContactData *m_record = nullptr;
    QLabel *m_labelCountry = nullptr;
    ArrowButton *m_moreCountries = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_phoneSuffix = nullptr;
    PhoneEdit *m_phone = nullptr;
    QLabel *m_phoneNote = nullptr;
    QCheckBox *m_block = nullptr;
    JButton *m_ok = nullptr;
    OwnerDrawnMenu *m_countryMenu = nullptr;
};
