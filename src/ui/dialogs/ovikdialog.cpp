/*
 * Sets up the frame that derived dialogs build on: window flags, look, fixed size and three
 * pictures, then offers helpers that create labels, edits and buttons at given pixel positions.
 * The base constructor runs first, so controls added by a derived dialog lie above the header and
 * the bottom strip. The widgets belong to their Qt parent; the returned pointers serve for further
 * set-up only.
 */
#include "ovikdialog.h"

#include "ui/widgets/editlook.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/picturestrip.h"
#include "ui/widgets/uifont.h"
#include "ui/widgets/widgetresources.h"

#include <QLabel>
#include <QLineEdit>

// CustomizeWindowHint drops the default title bar hints, so the window gets just the ones named
// here.
OvikDialog::OvikDialog(QWidget *parent, const QString &name, const QSize &clientSize, int logoRight)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(name);
    UiFont::applyWindowLook(this);
    // Disabled labels, check boxes and edits are greyed as the system greys them.
    QPalette colours = palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        colours.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    }
    setPalette(colours);
    setFixedSize(clientSize);

    auto *header = new PictureStrip(QStringLiteral("window-head"), this);
    header->setObjectName(QStringLiteral("ImageTop"));
    header->setGeometry(0, 0, clientSize.width(), HeaderHeight);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    // With a client width of 250 and a logoRight of 8 the logo starts at x = 250 - 8 - 126 = 116.
    logo->setGeometry(
        QRect(QPoint(clientSize.width() - logoRight - LogoSize.width(), LogoTop), LogoSize));
    logo->setPixmap(QPixmap::fromImage(WidgetResources::image(
        QStringLiteral(":/widgets/toolbar/TB_LOGO.svg"), LogoSize, devicePixelRatioF())));

    auto *bottom = new PictureStrip(QStringLiteral("strip-bottom"), this);
    bottom->setObjectName(QStringLiteral("ImageBottom"));
    bottom->setGeometry(0, clientSize.height() - StripHeight, clientSize.width(), StripHeight);
}

// Plain text keeps a caption with tags in it from being drawn as rich text. The label is sized
// once, for this caption; one that starts empty and is filled later needs a geometry from its
// caller.
QLabel *OvikDialog::addLabel(const QString &caption, const QPoint &at, const QString &name,
                             QWidget *parent)
{
    auto *label = new QLabel(caption, parent ? parent : this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Tahoma also where a form has another face of its own.
    QFont bold = UiFont::tahoma(8);
    bold.setBold(true);
    label->setFont(bold);
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit *OvikDialog::addEdit(const QString &name, const QRect &geometry, const QColor &fill,
                               QWidget *parent)
{
    auto *edit = new QLineEdit(parent ? parent : this);
    edit->setObjectName(name);
    EditLook::apply(edit, fill);
    edit->setGeometry(geometry);
    return edit;
}

// The modal result is what a caller tests after exec(), as the contact dialog does with jmrOk.
JButton *OvikDialog::addButton(const QString &caption, const QString &name, const QRect &geometry,
                               JModalResult modalResult)
{
    auto *button = new JButton(caption, this);
    button->setObjectName(name);
    button->setColors(JButton::programColors());
    button->setModalResult(modalResult);
    button->setGeometry(geometry);
    return button;
}
