#pragma once
// What the program's small dialogs share: a fixed white window with only the system
// menu, the blue header across the top with the logo in its right corner, the strip
// along the bottom, bold labels, tiled edits and gradient OK and Cancel buttons.

#include "ui/widgets/jmodalresult.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class JButton;
class QLabel;
class QLineEdit;

class OvikDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HeaderHeight = 80;
    static constexpr int StripHeight = 7;
    static constexpr QSize LogoSize{126, 20};
    static constexpr int LogoTop = 8;

protected:
    // clientSize at 96 dpi; the logo keeps logoRight pixels from the right edge.
    OvikDialog(QWidget *parent, const QString &name, const QSize &clientSize, int logoRight);

    QLabel *addLabel(const QString &caption, const QPoint &at, const QString &name,
                     QWidget *parent = nullptr);
    QLineEdit *addEdit(const QString &name, const QRect &geometry, const QColor &fill,
                       QWidget *parent = nullptr);
    JButton *addButton(const QString &caption, const QString &name, const QRect &geometry,
                       JModalResult modalResult);
};
