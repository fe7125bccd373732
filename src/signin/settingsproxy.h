#pragma once
// The command channel's proxy as the connection settings give it, read at every
// request, so that a setting changed in the connection dialog counts from the next
// command on.

#include "protocol/commandchannel.h"

#include <functional>

class OvikSettings;

class SettingsProxy
{
public:
    // Reads settings (which must outlive the channel) whenever the channel asks.
    static std::function<CommandChannel::ProxyConfig()> reader(const OvikSettings &settings);
};
