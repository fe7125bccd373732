/*
 * Gives a line edit its bevel and fill by way of TileBevel.
 */
#include "editlook.h"

#include "ui/widgets/tilebevel.h"

void EditLook::apply(QLineEdit *edit, const QColor &fill)
{
    TileBevel::apply(edit, fill);
}
