/*
 * Factory functions that make a widget, name it, set its look and hand it back under the given
 * parent, which owns it through Qt's object tree.
 */
#include "ui/messagecenter/panelparts.h"

#include "ui/messagecenter/bevelpanel.h"
#include "ui/widgets/uicolors.h"

#include <QLabel>
#include <QSplitter>

namespace PanelParts {

QWidget *panel(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    // A plain child widget paints no background of its own, so without this the Window colour set
    // below would not show.
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    return widget;
}

BevelPanel *bevelPanel(QWidget *parent, const QString &name, const QColor &fill)
{
    auto *widget = new BevelPanel(fill, parent);
    widget->setObjectName(name);
    return widget;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, bool bold)
{
    auto *widget = new QLabel(text, parent);
    widget->setObjectName(name);
    // Qt's default format guesses at markup; a text such as "<b>" must appear as typed.
    widget->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
    return widget;
}

void setLightBase(QWidget *widget)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Base, UiColors::lightFill());
    colours.setColor(QPalette::Window, UiColors::lightFill());
    widget->setPalette(colours);
}

QSplitter *splitter(Qt::Orientation orientation, const QString &name, QWidget *parent)
{
    auto *widget = new QSplitter(orientation, parent);
    widget->setObjectName(name);
    widget->setHandleWidth(3);
    // Dragging a handle stops at a child's minimum size instead of hiding the child.
    widget->setChildrenCollapsible(false);
    return widget;
}

} // namespace PanelParts
