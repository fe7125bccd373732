/*
 * Turns the program's arguments into a CommandLine and builds the help text. parseCommandLine
 * hands a leading "reply" to parseReply and reads everything else as server options. The small
 * parsers return nothing for bad input, which their callers turn into failure(), a line whose
 * action is Error. Nothing is printed here, and the environment is read only through
 * defaultDataDir().
 */
#include "options.h"

#include "idlist.h"
#include "windows1252.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#ifndef OVIK_SANDBOX_DEFAULT_CERT
// The build may define both default paths; these fallbacks apply only where it does not.
#define OVIK_SANDBOX_DEFAULT_CERT ""
#endif
#ifndef OVIK_SANDBOX_DEFAULT_KEY
#define OVIK_SANDBOX_DEFAULT_KEY ""
#endif

namespace {

// parseId already refuses signs, blanks and empty text, so only the upper bound is left to check.
// Port 0 passes.
std::optional<int> parsePort(const std::string &text)
{
    const std::optional<long long> value = parseId(text);
    if (!value || *value > 65535)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Seconds as a decimal ("2", "0.25") to milliseconds.
std::optional<int> parseSeconds(const std::string &text)
{
    // strtod would also take signs, exponents, hexadecimal, leading blanks, "inf" and "nan"; the
    // character filter keeps all of them out.
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod must have used the whole text: "1.2.3" stops at the second dot and "." converts
    // nothing, so both are refused. The limit of one day is 86400000 ms, which fits an int.
    if (end != text.c_str() + text.size() || !std::isfinite(seconds) || seconds > 86400)
        return std::nullopt;
    // Rounds to the nearest millisecond: "0.25" gives 250, and "0.0004" gives 0.
    return static_cast<int>(std::lround(seconds * 1000));
}

CommandLine failure(std::string message)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = std::move(message);
    return line;
}

// args[0] is the word "reply" itself, so reading starts at 1. Options and words of the text may be
// mixed in any order, and a repeated option overwrites the earlier value.
CommandLine parseReply(const std::vector<std::string> &args)
{
    CommandLine line;
    line.action = CommandLine::Action::Reply;
    ReplyOptions &reply = line.reply;
    std::vector<std::string> words;
    // A flag of its own is needed because parseId accepts 0, so a contactId of 0 does not show
    // that the option was missing.
    bool haveContact = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--data" || arg == "--login" || arg == "--contact" || arg == "--time") {
            if (!hasValue)
                return failure(arg + " needs a value");
            const std::string &value = args[++i];
            if (arg == "--data") {
                reply.dataDir = value;
            } else if (arg == "--login") {
                reply.login = value;
            } else if (arg == "--contact") {
                const std::optional<long long> id = parseId(value);
                if (!id)
                    return failure("--contact needs a contact id");
                reply.contactId = *id;
                haveContact = true;
            } else {
                // parseId yields no negative number, so a given time cannot be mistaken for the
                // default of -1.
                const std::optional<long long> time = parseId(value);
                if (!time)
                    return failure("--time needs unix seconds");
                reply.time = *time;
            }
        } else if (arg == "--") {
            // Everything after "--" is text, even words that look like options. This branch must
            // come before the prefix test below, which would refuse "--" as an unknown option.
            words.insert(words.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            // Searching backwards from position 0 makes this a test of the prefix only. A word
            // with a single dash, such as "-5", is part of the text.
            break;
        } else if (arg.rfind("--", 0) == 0) {
            return failure("unknown option for reply: " + arg);
        } else {
            words.push_back(arg);
        }
    }
    if (reply.login.empty() || !haveContact)
        return failure("reply needs --login and --contact");
    if (words.empty())
        return failure("reply needs the text of the reply");
    // Joins the words with single spaces: "See" and "you" become "See you". No space is added
    // while the text is still empty.
    for (const std::string &word : words)
        reply.text += (reply.text.empty() ? "" : " ") + word;
    if (!isValidUtf8(reply.text))
        return failure("the reply text is not UTF-8");
    // Resolved after the loop, so an empty value for --data also selects the default folder.
    if (reply.dataDir.empty())
        reply.dataDir = defaultDataDir();
    return line;
}

} // namespace

std::string defaultDataDir()
{
    // A variable that is set but empty counts as unset; otherwise the path would start at the root
    // folder.
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/ovik-sandbox";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/ovik-sandbox";
    return "ovik-sandbox-data";
}

// Reads the arguments from left to right and stops at the first help, version or error: "--help
// --bogus" shows the help, "--bogus --help" is an error. "reply" counts as the subcommand only in
// first place; later it is an unknown option, unless it is the value of one.
CommandLine parseCommandLine(const std::vector<std::string> &args)
{
    if (!args.empty() && args.front() == "reply")
        return parseReply(args);

    CommandLine line;
    ServeOptions &serve = line.serve;
    // Set before the loop so that --cert and --key can replace them.
    serve.certFile = OVIK_SANDBOX_DEFAULT_CERT;
    serve.keyFile = OVIK_SANDBOX_DEFAULT_KEY;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "-h" || arg == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (arg == "--test-control") {
            serve.testControl = true;
            continue;
        }
        if (arg == "--verbose") {
            serve.verbose = true;
            continue;
        }
        // Each option with a value must be listed here and also have its branch below. A name
        // added only here would end up in the final else and overwrite newestVersion.
        const bool takesValue = arg == "--port" || arg == "--data" || arg == "--cert" ||
                                arg == "--key" || arg == "--demo-login" ||
                                arg == "--demo-password" || arg == "--auto-reply-delay" ||
                                arg == "--newest-version";
        if (!takesValue)
            return failure("unknown option: " + arg);
        if (i + 1 >= args.size())
            return failure(arg + " needs a value");
        // The next argument is taken whatever it looks like: "--data --verbose" makes "--verbose"
        // the folder and does not turn on verbose output.
        const std::string &value = args[++i];
        if (arg == "--port") {
            const std::optional<int> port = parsePort(value);
            if (!port)
                return failure("--port needs a number from 0 to 65535");
            serve.port = *port;
        } else if (arg == "--data") {
            serve.dataDir = value;
        } else if (arg == "--cert") {
            serve.certFile = value;
        } else if (arg == "--key") {
            serve.keyFile = value;
        } else if (arg == "--demo-login") {
            if (value.empty())
                return failure("--demo-login must not be empty");
            serve.demoLogin = value;
        } else if (arg == "--demo-password") {
            serve.demoPassword = value;
        } else if (arg == "--auto-reply-delay") {
            const std::optional<int> ms = parseSeconds(value);
            if (!ms)
                return failure("--auto-reply-delay needs seconds, e.g. 5 or 0.5");
            // 0 is a valid delay and switches automatic replies on; only the negative default
            // leaves them off.
            serve.autoReplyDelayMs = *ms;
        } else {
            serve.newestVersion = value;
        }
    }
    if (serve.dataDir.empty())
        serve.dataDir = defaultDataDir();
    return line;
}

// The raw string is interrupted wherever a value goes in. The certificate and key macros are
// joined to their neighbours at compile time, so they must expand to string literals; the data
// folder is looked up on each call.
std::string helpText()
{
    return std::string(R"(Usage: ovik-sandbox [options]
       ovik-sandbox reply --data DIR --login LOGIN --contact ID [--time SECONDS] TEXT...

A local stand-in for the OvikClient web service: answers every command of the
client over HTTPS on 127.0.0.1, keeps its accounts in SQLite and serves the web
pages and banners that the client opens.

Options:
  --port N                 port on 127.0.0.1 (default 8443); 0 picks a free one.
                           The port number is always the first line on standard
                           output, printed once the server is listening.
  --data DIR               folder of the SQLite database (sandbox.db); created
                           when missing, and an empty one gets the demo account.
                           Default: $XDG_DATA_HOME/ovik-sandbox, else
                           ~/.local/share/ovik-sandbox (now: )") +
           defaultDataDir() + R"()
  --cert FILE              server certificate, PEM (default: the build's
                           )" OVIK_SANDBOX_DEFAULT_CERT R"()
  --key FILE               its private key, PEM (default: the build's
                           )" OVIK_SANDBOX_DEFAULT_KEY R"()
  --demo-login LOGIN       login of the demo account seeded into a new data
                           folder (default demo)
  --demo-password PASSWORD its password (default demo)
  --auto-reply-delay SECS  every recipient of a sent message answers by itself
                           after SECS seconds (default: off)
  --newest-version V       check_updates answers E_OK with V when V is newer than
                           the client's version (default: always E_NO)
  --test-control           enable the test-only control interface under
                           /control/ (loopback only; see sandbox/README.md)
  --verbose                log every command and its result code on stderr
  --version                print the version and exit
  -h, --help               print this help and exit

Subcommand:
  reply                    stores a reply from a contact of an account in the
                           data folder, also while a server runs on it; the
                           client fetches it with get_replies. Prints its id.
)";
}
