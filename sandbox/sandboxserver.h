#pragma once
// The HTTPS server of ovik-sandbox on 127.0.0.1: the command channel under
// /ovik/<command>.php, the web pages, and with --test-control the control
// interface. Requests run on a pool of threads, so a delayed answer holds up
// only its own connection.

#include "options.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
} // namespace httplib

class AutoReplier;
class CommandProcessor;
class ControlInterface;
class HeaderDeadline;
class Store;
class TestControl;
class WebPages;
struct ForcedAnswer;

class SandboxServer
{
public:
    SandboxServer(Store &store, const ServeOptions &options);
    ~SandboxServer();
    SandboxServer(const SandboxServer &) = delete;
    SandboxServer &operator=(const SandboxServer &) = delete;

    // Loads the certificate and binds 127.0.0.1 on the port of the options (0: a
    // free one). Returns the port, or -1 with the reason in error.
    int bind(std::string &error);
    // Serves until stop(); returns false when listening failed.
    bool run();
    // Thread-safe; also cuts delays that forced answers are waiting out.
    void stop();

private:
    void handleCommand(const httplib::Request &req, httplib::Response &res,
                       const std::string &command, const std::string &body);
    void applyForced(const httplib::Request &req, httplib::Response &res,
                     const ForcedAnswer &forced, const std::string &command,
                     const std::string &body);
    void answerNormally(const httplib::Request &req, httplib::Response &res,
                        const std::string &command, const std::string &body);
    std::string webBase(const httplib::Request &req) const;
    // Waits, unless the server stops first.
    void sleepFor(int ms);
    bool stopping();

    Store &m_store;
    ServeOptions m_options;
    int m_port = -1;
    // Outlives the server, whose connections it is told of until the last is freed.
    std::unique_ptr<HeaderDeadline> m_headerDeadline;
    std::unique_ptr<httplib::SSLServer> m_http;
    std::unique_ptr<AutoReplier> m_autoReplier;
    std::unique_ptr<CommandProcessor> m_processor;
    std::unique_ptr<TestControl> m_control;
    std::unique_ptr<ControlInterface> m_controlInterface;
    std::unique_ptr<WebPages> m_webPages;
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
};
