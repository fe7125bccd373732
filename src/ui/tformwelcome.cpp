/*
 * Lays out the welcome dialog at fixed pixel positions and then stretches it to fit its texts. The
 * helpers picture and text place one child each, and text may return a label taller than designed.
 * The constructor works from top to bottom: it measures the first step, shifts the second by the
 * excess, and carries the total excess into the bottom strip, the button and the final dialog
 * size. The order matters, because each measurement reads positions already corrected.
 */
#include "tformwelcome.h"

#include "ui/uiresources.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/picturestrip.h"
#include "ui/widgets/uifont.h"
#include "ui/widgets/widgetresources.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace {
QLabel *picture(QWidget *parent, const QString &path, const QRect &geometry, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Drawn for the parent's pixel ratio, so that the picture stays sharp on a scaled screen.
    label->setPixmap(QPixmap::fromImage(
        WidgetResources::image(path, geometry.size(), parent->devicePixelRatioF())));
    return label;
}

QLabel *text(QWidget *parent, const QString &caption, const QRect &geometry, const QString &name)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Set before the height is measured below, since heightForWidth works from the label's current
    // settings.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // At least the designed height, more where the face or the screen's scale wraps the
    // words onto another line: no line is ever cut.
    label->setGeometry(geometry.x(), geometry.y(), geometry.width(),
                       std::max(geometry.height(), label->heightForWidth(geometry.width())));
    return label;
}

// Moves a widget down by `offset` pixels.
void moveDown(QWidget *widget, int offset)
{
    widget->move(widget->x(), widget->y() + offset);
}
} // namespace

TFormWelcome::TFormWelcome(const QString &appVersion, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The step pictures are read through WidgetResources with a ":/ui/" path, which passes by the
    // loading done in UiResources::image, so the resources are loaded here first.
    UiResources::ensureLoaded();
    setObjectName(QStringLiteral("FormWelcome"));
    setWindowTitle(tr("Welcome to OvikClient"));
    UiFont::applyWindowLook(this);
    setFixedSize(310, 288);

    // Made before the labels that lie over it: later siblings are stacked on top, and the title at
    // 48 falls inside the strip's 80 pixels.
    auto *head = new PictureStrip(QStringLiteral("window-head"), this);
    head->setObjectName(QStringLiteral("ImageTop"));
    head->setGeometry(0, 0, 310, 80);
    picture(this, QStringLiteral(":/widgets/toolbar/TB_LOGO.svg"), QRect(174, 8, 126, 20),
            QStringLiteral("ImageLogo"));

    QLabel *title = text(this, tr("Welcome to OvikClient ") + appVersion, QRect(8, 48, 294, 16),
                         QStringLiteral("Label1"));
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    text(this, tr("To begin using OvikClient, follow these simple steps:"), QRect(8, 76, 294, 16),
         QStringLiteral("Label2"));

    picture(this, UiResources::path(QStringLiteral("welcome-step1")), QRect(8, 100, 49, 49),
            QStringLiteral("ImageStep1"));
    QLabel *step1 = text(this,
                         tr("Once logged in, add and select contacts to send your message to. Send "
                            "your message! Contacts can reply by including your username in their "
                            "message: @username"),
                         QRect(66, 100, 236, 62), QStringLiteral("Label3"));
    QLabel *step2Picture = picture(this, UiResources::path(QStringLiteral("welcome-step2")),
                                   QRect(8, 168, 49, 49), QStringLiteral("ImageStep2"));
    QLabel *step2 =
        text(this, tr("Complete all fields and click \"Register\" or \"Sign In\" to continue."),
             QRect(66, 176, 236, 40), QStringLiteral("Label4"));
    // A longer first step pushes everything below it down, and the dialog grows with it.
    const int step1Overflow = std::max(0, step1->geometry().bottom() + 7 - step2Picture->y());
    moveDown(step2Picture, step1Overflow);
    moveDown(step2, step1Overflow);
    // Read after the move, so step2's bottom already includes the first shift. As designed 215 + 1
    // + 19 - 235 = 0, which keeps 19 pixels between the text and the button at 235.
    const int overflow = std::max(step1Overflow, step2->geometry().bottom() + 1 + 19 - 235);

    auto *bottom = new PictureStrip(QStringLiteral("strip-bottom"), this);
    bottom->setObjectName(QStringLiteral("ImageBottom"));
    bottom->setGeometry(0, 281 + overflow, 310, 7);

    auto *proceed = new JButton(tr("&Continue"), this);
    proceed->setObjectName(QStringLiteral("JButton1"));
    proceed->setColors(JButton::programColors());
    proceed->setDefault(true);
    proceed->setModalResult(jmrOk);
    proceed->setGeometry(117, 235 + overflow, 75, 26);
    // Replaces the size set at the start, now that the excess is known; the strip at 281 +
    // overflow, 7 high, ends exactly at this height.
    setFixedSize(310, 288 + overflow);
}
