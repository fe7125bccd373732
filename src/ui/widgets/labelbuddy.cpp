#include "labelbuddy.h"

#include "ui/widgets/accessiblebutton.h"

#include <QLabel>

void LabelBuddy::bind(QLabel *label, QWidget *field)
{
    if (!label || !field)
        return;
    label->setBuddy(field);
    // Qt names a field by a label among its own siblings only; a field inside a panel of
    // its own is given the label's words here.
    if (label->parentWidget() != field->parentWidget() && field->accessibleName().isEmpty())
        field->setAccessibleName(AccessibleButton::strippedCaption(label->text()));
}

void LabelBuddy::bind(QWidget *window, const char *labelName, QWidget *field)
{
    bind(window->findChild<QLabel *>(QString::fromLatin1(labelName)), field);
}
