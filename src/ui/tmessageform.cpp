/*
 * Shows one message with an OK button in a box sized to the text. setMessage measures the label
 * and resizes the box; layOut then places strips, label and button from the box's current size,
 * and also runs on every resize event. Centring over the owner's window happens on show, so a
 * message set before that is already counted in the size.
 */
#include "tmessageform.h"

#include "ui/widgets/jbutton.h"
#include "ui/widgets/picturestrip.h"
#include "ui/widgets/uifont.h"

#include <QLabel>

namespace {
constexpr int ClientWidth = 192;
constexpr int ClientHeight = 86;
constexpr int LabelLeft = 16;
constexpr int LabelTop = 21;
constexpr int ButtonTop = 49;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 22;
} // namespace

TMessageForm::TMessageForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(tr("OvikClient Notice"));
    UiFont::applyWindowLook(this);

    auto *top = new PictureStrip(QStringLiteral("strip-top"), this);
    top->setObjectName(QStringLiteral("ImageTop"));
    auto *bottom = new PictureStrip(QStringLiteral("strip-bottom"), this);
    bottom->setObjectName(QStringLiteral("ImageBottom"));

    m_label = new QLabel(tr("Message Area"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->move(LabelLeft, LabelTop);
    m_label->adjustSize();

    m_button = new JButton(tr("&OK"), this);
    m_button->setObjectName(QStringLiteral("JButton1"));
    m_button->setColors(JButton::programColors());
    m_button->setCancel(true);
    m_button->setModalResult(jmrOk);
    m_button->setGeometry(49, ButtonTop, ButtonWidth, ButtonHeight);

    setMinimumWidth(MinimumWidth);
    // The minimum width of 200 set just above wins over ClientWidth, so the box starts 200 wide.
    resize(ClientWidth, ClientHeight);
}

void TMessageForm::setMessage(const QString &text)
{
    const int oneLine = m_label->fontMetrics().height();
    m_label->setText(text);
    m_label->adjustSize();
    // A message of several lines makes the box taller by as much as the label grew.
    const int height = ClientHeight + std::max(0, m_label->height() - oneLine);
    // A label 250 wide gives 282; one of 100 gives 132 and is raised to 200.
    resize(std::max(MinimumWidth, m_label->width() + TextMargin), height);
    // Called directly as well, because resize() sends no event when the size stays the same and
    // delays it while the box is hidden.
    layOut();
}

void TMessageForm::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    layOut();
}

void TMessageForm::layOut()
{
    const int w = width();
    // The strips are not kept as members but found by object name, so these names must match those
    // set in the constructor.
    if (auto *top = findChild<PictureStrip *>(QStringLiteral("ImageTop")))
        top->setGeometry(0, 0, w, 7);
    if (auto *bottom = findChild<PictureStrip *>(QStringLiteral("ImageBottom")))
        bottom->setGeometry(0, height() - 7, w, 7);
    m_label->move((w - m_label->width()) / 2, LabelTop);
    // Keeps the button 86 - 49 = 37 pixels above the bottom edge: at 49 in a box of 86, at 75 in
    // one of 112.
    m_button->move((w - m_button->width()) / 2, height() - (ClientHeight - ButtonTop));
}

void TMessageForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    centreOnOwner();
}

void TMessageForm::centreOnOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a visible owner there is nothing to centre on, and the box stays where it was
    // placed.
    if (!owner || !owner->isVisible())
        return;
    const QRect area = owner->frameGeometry();
    const QRect own = frameGeometry();
    move(area.left() + (area.width() - own.width()) / 2,
         area.top() + (area.height() - own.height()) / 2);
}
