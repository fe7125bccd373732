#pragma once
// A small gradient button that shows a down-pointing triangle instead of a caption:
// the buttons that open the sign-in window's user list and the contact dialog's
// country list.

#include "ui/widgets/jbutton.h"

class ArrowButton : public JButton
{
    Q_OBJECT

public:
    explicit ArrowButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};
