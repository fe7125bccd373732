#include "tformprogress.h"

#include "ui/widgets/picturestrip.h"
#include "ui/widgets/uifont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

namespace {
QString initialText()
{
    return QCoreApplication::translate("TFormProgress", "Processing command...");
}

// Half of a difference, rounded down also when it is negative.
int halfDown(int value)
{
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
    layout->addWidget(top);
    layout->addWidget(m_panel, 1);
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
    resize(widthFor(text), height());
    m_panel->setText(text);
}

void TFormProgress::HideBusy()
{
    if (!isVisible())
        return;
    if (m_busyOwner)
        m_busyOwner->setEnabled(true);
    m_busyOwner = nullptr;
    m_canClose = true;
    close();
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
    const QRect owner = m_busyOwner->window()->frameGeometry();
    const QRect own = frameGeometry();
    move(owner.left() + halfDown(owner.width() - own.width()),
         owner.top() + halfDown(owner.height() - own.height()));
}
