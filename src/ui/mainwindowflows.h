#pragma once
// What the main window hands its pages, and the channel of its own commands (the
// extension data once it is shown, the banner rotation's). Made by start-up (and by
// the tests' wiring); nothing here is owned.

#include "ui/controlpanel/controlpanelflows.h"
#include "ui/messagecenter/messagecenterflows.h"

class CommandChannel;

struct MainWindowFlows {
    CommandChannel &channel;
    MessageCenterFlows messageCenter;
    ControlPanelFlows controlPanel;
};
