#pragma once
// A small gradient button that shows a down-pointing triangle instead of a caption:
// the button that opens the sign-in window's user list.

#include "ui/widgets/jbutton.h"

class ArrowButton : public JButton
{
    Q_OBJECT

public:
    explicit ArrowButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};
