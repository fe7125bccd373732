/*
 * Returns a function that holds the settings by reference and builds a new ProxyConfig from their
 * present values on each call.
 */
#include "signin/settingsproxy.h"

#include "settings/oviksettings.h"

std::function<CommandChannel::ProxyConfig()> SettingsProxy::reader(const OvikSettings &settings)
{
    return [&settings] {
        const ProxySettings &proxy = settings.proxySettings;
        return CommandChannel::ProxyConfig{proxy.proxy, proxy.host, proxy.port,
                                           proxy.auth,  proxy.user, proxy.password};
    };
}
