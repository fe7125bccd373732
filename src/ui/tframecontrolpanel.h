#pragma once
// The control panel page: the local options of the user and the machine, and the
// account options kept by the service. For now an empty page that answers the main
// window's calls; its check boxes and buttons are filled in here.

#include "ui/tframecustompage.h"
#include "ui/uicontext.h"

class TFrameControlPanel : public TFrameCustomPage
{
    Q_OBJECT

public:
    TFrameControlPanel(UiContext &context, QWidget *parent = nullptr);

    // The controls from the settings (at creation and after a new sign-in).
    void FillFromSettings();
    // Entering the page: the account options from AccountExtData.
    void FillAccountOptions();
    // Leaving the page: changed account options go to the service.
    void SendAccountOptions();

private:
    UiContext &m_context;
};
