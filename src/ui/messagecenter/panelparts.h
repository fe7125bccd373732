#pragma once
// The building blocks the message center's panels share: plain and framed panels,
// plain-text labels, the light text fields, splitters and the page's buttons.

#include "ui/widgets/jbutton.h"

#include <QColor>
#include <QRect>
#include <QString>

class BevelPanel;
class QLabel;
class QSplitter;
class QWidget;

namespace PanelParts {

// A panel filled with colour, named name.
QWidget *panel(QWidget *parent, const QString &name, const QColor &colour = Qt::white);
// A framed panel filled with fill.
BevelPanel *bevelPanel(QWidget *parent, const QString &name, const QColor &fill);
// A label that never reads its text as markup.
QLabel *label(QWidget *parent, const QString &name, const QString &text, bool bold = false);
// The light fill behind a text field's text.
void setLightBase(QWidget *widget);
QSplitter *splitter(Qt::Orientation orientation, const QString &name, QWidget *parent);

// A JButton or JDropDownButton in the program's colours at a fixed place.
template <typename Button>
Button *button(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *widget = new Button(caption, parent);
    widget->setObjectName(name);
    widget->setColors(JButton::programColors());
    widget->setGeometry(geometry);
    return widget;
}

} // namespace PanelParts
