#pragma once
// The test-only control interface under /control/ (only with --test-control,
// only from loopback). Requests are ordinary form posts (percent-encoded),
// answers are JSON; the wire form is documented in sandbox/README.md.

#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class Store;
class TestControl;

class ControlInterface
{
public:
    ControlInterface(Store &store, TestControl &control);
    void install(httplib::Server &server);

private:
    void force(const std::string &body, httplib::Response &res);
    void requests(httplib::Response &res);
    void queueReply(const std::string &body, httplib::Response &res);
    void setAccount(const std::string &body, httplib::Response &res);
    void createAccount(const std::string &body, httplib::Response &res);
    void account(const httplib::Request &req, httplib::Response &res);
    void messages(const httplib::Request &req, httplib::Response &res);
    void replies(const httplib::Request &req, httplib::Response &res);

    Store &m_store;
    TestControl &m_control;
};
