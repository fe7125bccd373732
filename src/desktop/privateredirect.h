#pragma once
// Opens an address whose query carries something private (the account page's
// session token) without putting it on any command line: the browser is given a
// small page in the user's runtime folder, readable by the user alone, that sends
// it on to the address. Command lines of every process can be read by every local
// user; the page cannot.

#include <QString>
#include <QUrl>

class PrivateRedirect
{
public:
    // Writes a new page that leads to target and answers its file address, or an
    // empty address (error says why) when it cannot be written. Pages older than
    // keepSeconds are removed first: the browser has read them long before.
    static QUrl pageFor(const QUrl &target, QString *error = nullptr);

    // Where the pages go: <runtime folder>/OvikClient, made private.
    static QString folder();

    static constexpr int keepSeconds = 120;
};
