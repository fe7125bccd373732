#pragma once
// How commands reach the service: an optional HTTP proxy, optionally with a user name
// and password.

#include <QString>

struct ProxySettings {
    bool proxy = false;
    QString host;
    // Kept as typed in the connection dialog; it is never read as a number.
    QString port;
    bool auth = false;
    QString user;
    // Lives in the password store between runs, never in the settings file.
    QString password;

    bool operator==(const ProxySettings &) const = default;
};
