#pragma once
// The command line of ovik-sandbox: the server's options and the "reply"
// subcommand. Parsing is a pure function, so it is tested without processes.

#include <string>
#include <vector>

struct ServeOptions {
    int port = 8443;
    std::string dataDir;
    std::string certFile;
    std::string keyFile;
    std::string demoLogin = "demo";
    std::string demoPassword = "demo";
    bool testControl = false;
    int autoReplyDelayMs = -1; // below 0: no automatic replies
    std::string newestVersion; // empty: check_updates always answers E_NO
    bool verbose = false;
};

struct ReplyOptions {
    std::string dataDir;
    std::string login;
    long long contactId = 0;
    std::string text;
    long long time = -1; // below 0: now
};

struct CommandLine {
    enum class Action { Serve, Reply, Help, Version, Error };
    Action action = Action::Serve;
    ServeOptions serve;
    ReplyOptions reply;
    std::string error; // for Action::Error
};

// args: the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string> &args);

std::string helpText();

// Where --data points when it is not given: $XDG_DATA_HOME/ovik-sandbox, else
// ~/.local/share/ovik-sandbox, else ./ovik-sandbox-data.
std::string defaultDataDir();
