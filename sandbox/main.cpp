// ovik-sandbox: the local stand-in for the OvikClient web service.
// main() only reads the command line, opens the store and runs the server or
// the "reply" subcommand.

#include "demoseed.h"
#include "options.h"
#include "replycommand.h"
#include "sandboxserver.h"
#include "store.h"

#include <csignal>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <thread>

#ifndef OVIK_SANDBOX_VERSION
#define OVIK_SANDBOX_VERSION "0"
#endif

namespace {

// SIGINT and SIGTERM are taken by one thread with sigwait, which stops the
// server cleanly; every other thread has them blocked.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

int serve(const ServeOptions &options)
{
    std::signal(SIGPIPE, SIG_IGN); // a dropped connection must not end the process
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::optional<Store> store;
    try {
        store.emplace(options.dataDir, Store::OpenMode::CreateIfMissing);
        if (store->wasCreated())
            seedDemoData(*store, options.demoLogin, options.demoPassword,
                         static_cast<long long>(std::time(nullptr)));
    } catch (const std::exception &error) {
        std::cerr << "ovik-sandbox: " << error.what() << '\n';
        return 1;
    }

    SandboxServer server(*store, options);
    std::string error;
    const int port = server.bind(error);
    if (port < 0) {
        std::cerr << "ovik-sandbox: " << error << '\n';
        return 1;
    }
    // The first line is the port alone: the test fixture and scripts read it.
    std::cout << port << std::endl;
    std::cout << "ovik-sandbox " OVIK_SANDBOX_VERSION " listening on https://127.0.0.1:" << port
              << "/ (commands under /ovik/)" << '\n'
              << "data: " << store->databasePath() << '\n'
              << (options.testControl ? "test control interface: enabled under /control/\n" : "")
              << std::flush;

    std::thread signalWaiter([&server, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    const bool ok = server.run();
    // run() also returns when listening fails; wake the waiter in either case.
    // The waiter sits in sigwait for SIGTERM: this hands it the signal it waits for,
    // it does not end the thread.
    pthread_kill(signalWaiter.native_handle(),
                 SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    signalWaiter.join();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help: std::cout << helpText(); return 0;
    case CommandLine::Action::Version:
        std::cout << "ovik-sandbox " OVIK_SANDBOX_VERSION "\n";
        return 0;
    case CommandLine::Action::Error:
        std::cerr << "ovik-sandbox: " << line.error << "\nTry ovik-sandbox --help.\n";
        return 2;
    case CommandLine::Action::Reply: return runReplyCommand(line.reply, std::cout, std::cerr);
    case CommandLine::Action::Serve: break;
    }
    return serve(line.serve);
}
