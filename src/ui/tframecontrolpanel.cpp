/*
 * Gives the page its name and a minimum width of 451 pixels, and keeps the context by reference,
 * so the context must outlive the page.
 */
#include "tframecontrolpanel.h"

TFrameControlPanel::TFrameControlPanel(UiContext &context, QWidget *parent)
    : TFrameCustomPage(parent), m_context(context)
{
    setObjectName(QStringLiteral("FrameControlPanel"));
    setMinimumWidth(451);
}

void TFrameControlPanel::FillFromSettings() {}

void TFrameControlPanel::FillAccountOptions() {}

void TFrameControlPanel::SendAccountOptions() {}
