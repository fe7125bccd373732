/*
 * Lays out and paints a contact's hint in two columns. calcHintRect takes the contact's data into
 * member strings and measures them; paintHint then draws from those members, so it needs
 * calcHintRect to have run first.
 */
#include "contactshintwindow.h"

#include "core/contactdata.h"
#include "core/countrydata.h"
#include "ui/widgets/uifont.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 4;
constexpr int kTop = 1;
constexpr int kRowSpacing = 1;

} // namespace

ContactsHintWindow::ContactsHintWindow(QWidget *parent) : HintWindow(parent)
{
    setFont(UiFont::tahoma(8));
}

QRect ContactsHintWindow::calcHintRect(int, const QString &hint, const QVariant &data)
{
    setHintText(hint);
    // Data of another type yields a default Subject without a contact, which leaves the rows
    // empty.
    const auto subject = data.value<Subject>();
    m_name.clear();
    m_phone.clear();
    m_country.clear();
    m_group = subject.groupName;
    if (const ContactData *contact = subject.contact) {
        m_name = contact->name;
        // A contact without a country shows its bare number and an empty country row.
        if (const CountryData *country = contact->country) {
            // Prefix "44" and phone "123" give "+44 123".
            m_phone = QLatin1Char('+') + country->phonePrefix + QLatin1Char(' ') + contact->phone;
            m_country = country->name + QLatin1Char('(') + country->code + QLatin1Char(')');
        } else {
            m_phone = contact->phone;
        }
    }

    const QFontMetrics bold(boldFont());
    // The column is sized for "Operator", which is not drawn.
    m_labelWidth = bold.horizontalAdvance(QStringLiteral("Operator")) + 2 * kMargin;
    m_rowHeight = bold.height();
    int widest = 0;
    // All rows are measured in bold, though paintHint draws country and group in the plain font.
    for (const QString *row : {&m_name, &m_phone, &m_country, &m_group})
        widest = std::max(widest, bold.horizontalAdvance(*row));
    // The phone, country and group rows always count, even when empty. With a name and a row
    // height of 13 the height is 4 * 14 + 3 = 59; paintHint then starts the group row at 46, and
    // it ends exactly at 59.
    const int rows = m_name.isEmpty() ? 3 : 4;
    return {0, 0, widest + m_labelWidth + 2 * kMargin + 10, rows * (m_rowHeight + kRowSpacing) + 3};
}

void ContactsHintWindow::paintHint(QPainter &painter)
{
    const int k = m_labelWidth;
    const int l = m_rowHeight;
    fillColumns(painter, k);
    painter.setFont(boldFont());
    int y = kTop;
    if (!m_name.isEmpty()) {
        textOut(painter, k + kMargin, y, m_name);
        y += l + kRowSpacing;
    }
    textOut(painter, k + kMargin, y, m_phone);
    y += l + kRowSpacing;
    painter.fillRect(QRect(k + kMargin, y + 1, clientSize().width() - kMargin - (k + kMargin), 1),
                     separatorColor());
    textOut(painter, kMargin, y + 3, tr("Country"));
    textOut(painter, kMargin, y + 3 + l + kRowSpacing, tr("Group"));
    painter.setFont(font());
    textOut(painter, k + kMargin, y + 3, m_country);
    textOut(painter, k + kMargin, y + 3 + l + kRowSpacing, m_group);
}
