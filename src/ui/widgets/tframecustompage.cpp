/*
 * Fills the page through its own palette and takes focus by Tab or click.
 */
#include "tframecustompage.h"

TFrameCustomPage::TFrameCustomPage(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(460, 300);
}
