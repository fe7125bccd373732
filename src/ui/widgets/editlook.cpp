#include "editlook.h"

#include <QLineEdit>

namespace {
QString rgb(const QColor &colour)
{
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}
} // namespace

QString EditLook::styleSheet(const QColor &fill)
{
    // Password edits show "*" for every character (42), as the program always has.
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; padding-left: 2px;"
                          " lineedit-password-character: 42; }"
                          "QLineEdit:focus { border-color: %3; }")
        .arg(rgb(fill), rgb(frameColor()), rgb(focusFrameColor()));
}

void EditLook::apply(QLineEdit *edit, const QColor &fill)
{
    edit->setStyleSheet(styleSheet(fill));
}
