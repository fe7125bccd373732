/*
 * Keeps a small window with progress text over the window whose command runs, and holds it open
 * until the command ends. ShowBusy disables the owner and clears m_canClose, so that closeEvent
 * refuses to close; HideBusy undoes both and closes the window itself. A new text or a Cancel row
 * that comes or goes resizes the window, and resize and show events both lead to centreOverOwner.
 * The callback given to SetBusyCancel is used up by cancelPressed.
 */
#include "tformprogress.h"

#include "ui/widgets/picturestrip.h"
#include "ui/widgets/uifont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
QString initialText()
{
    // A free function has no tr(), so the class's translation context is named by hand.
    return QCoreApplication::translate("TFormProgress", "Processing command...");
}

// Half of a difference, rounded down also when it is negative.
int halfDown(int value)
{
    // Plain division rounds towards zero: -3 / 2 is -1, while this gives -((3 + 1) / 2) = -2.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}
} // namespace

TFormProgress::TFormProgress(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormProgress"));
    setWindowTitle(initialText());
    UiFont::applyWindowLook(this);
    setCursor(Qt::WaitCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new PictureStrip(QStringLiteral("strip-top"), this);
    top->setObjectName(QStringLiteral("ImageTop"));
    top->setFixedHeight(7);
    m_panel = new QLabel(initialText(), this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setAlignment(Qt::AlignCenter);
    auto *bottom = new PictureStrip(QStringLiteral("strip-bottom"), this);
    bottom->setObjectName(QStringLiteral("ImageBottom"));
    bottom->setFixedHeight(7);
    m_cancelRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_cancelRow);
    row->setContentsMargins(0, 0, 0, 6);
    m_cancel = new QPushButton(tr("Cancel"), m_cancelRow);
    m_cancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Children inherit the window's wait cursor; the button can be pressed, so it gets the arrow
    // back.
    m_cancel->setCursor(Qt::ArrowCursor);
    m_cancel->setFixedWidth(75);
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addStretch(1);
    m_cancelRow->hide();
    connect(m_cancel, &QPushButton::clicked, this, &TFormProgress::cancelPressed);
    layout->addWidget(top);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_cancelRow);
    layout->addWidget(bottom);

    setMinimumWidth(MinimumWidth);
    resize(MinimumWidth, 56);
}

QString TFormProgress::text() const
{
    return m_panel->text();
}

int TFormProgress::widthFor(const QString &text) const
{
    return std::max(MinimumWidth, m_panel->fontMetrics().horizontalAdvance(text) + TextMargin);
}

void TFormProgress::ShowBusy(QWidget *owner, const QString &text)
{
    m_busyOwner = owner;
    if (owner) {
        owner->setEnabled(false);
        // Kept above its owner, without becoming its child: the busy window belongs to
        // the whole program and outlives every owner.
        winId();
        // winId() has just created this window's native handle, so windowHandle() is there to use.
        // An owner not yet native has none, and then no link is made.
        if (QWindow *ownerWindow = owner->window()->windowHandle())
            windowHandle()->setTransientParent(ownerWindow);
    }
    m_canClose = false;
    SetBusyText(text);
    if (!isVisible())
        show();
}

void TFormProgress::SetBusyText(const QString &text)
{
    // A text 200 pixels wide gives 200 + 64 = 264; one of 100 gives the minimum, 170. The height
    // is kept, so a Cancel row keeps its room.
    resize(widthFor(text), height());
    m_panel->setText(text);
}

void TFormProgress::HideBusy()
{
    if (!isVisible())
        return;
    if (m_busyOwner)
        m_busyOwner->setEnabled(true);
    // Cleared before SetBusyCancel, so that the resize which removes the Cancel row no longer
    // moves the window. m_canClose must be true before close(), or closeEvent would refuse.
    m_busyOwner = nullptr;
    m_canClose = true;
    SetBusyCancel({});
    close();
}

void TFormProgress::SetBusyCancel(std::function<void()> onCancel)
{
    const bool shown = bool(onCancel);
    m_onCancel = std::move(onCancel);
    m_cancel->setText(tr("Cancel"));
    m_cancel->setEnabled(shown);
    // isVisibleTo ignores whether the window itself is shown, so this works while hidden too. With
    // the row already up, a new callback replaces the old one and the size stays.
    if (shown == m_cancelRow->isVisibleTo(this))
        return;
    m_cancelRow->setVisible(shown);
    const int rowHeight = m_cancel->sizeHint().height() + 6;
    resize(width(), shown ? 56 + rowHeight : 56);
}

void TFormProgress::cancelPressed()
{
    if (!m_onCancel)
        return;
    // Runs once; the contact in flight still lands, so the button says so.
    const std::function<void()> onCancel = std::move(m_onCancel);
    // A moved-from std::function has no promised state, so it is emptied outright. Button and
    // member are settled before the call, because the callback may itself set a new one; the local
    // keeps the running one alive.
    m_onCancel = nullptr;
    m_cancel->setEnabled(false);
    m_cancel->setText(tr("Stopping..."));
    onCancel();
}

void TFormProgress::closeEvent(QCloseEvent *e)
{
    // While a command runs only HideBusy may take the window away.
    if (!m_canClose) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFormProgress::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    centreOverOwner();
}

void TFormProgress::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    centreOverOwner();
}

void TFormProgress::centreOverOwner()
{
    if (!m_busyOwner)
        return;
    // move() places the frame, so both sizes include it. An owner at 100, 800 wide, puts a window
    // of 264 at 100 + 268 = 368.
    const QRect owner = m_busyOwner->window()->frameGeometry();
    const QRect own = frameGeometry();
    move(owner.left() + halfDown(owner.width() - own.width()),
         owner.top() + halfDown(owner.height() - own.height()));
}
