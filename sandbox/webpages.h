#pragma once
// The web site that the client opens in the browser (Parts 6.1, 6.2, 6.3, 4.3,
// 5.2, 7.1): home, registration, the account page, product pages, the list of
// supported countries, the installer and the banner images. Plain HTML; every
// value from the database or the request is escaped.

#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class Store;

class WebPages
{
public:
    explicit WebPages(Store &store);
    void install(httplib::Server &server);

private:
    void home(const httplib::Request &req, httplib::Response &res);
    void registrationForm(const httplib::Request &req, httplib::Response &res);
    void registrationSubmit(const httplib::Request &req, httplib::Response &res,
                            const std::string &body);
    void accountPage(const httplib::Request &req, httplib::Response &res);
    void countries(const httplib::Request &req, httplib::Response &res);
    void product(const httplib::Request &req, httplib::Response &res);
    void installer(const httplib::Request &req, httplib::Response &res);
    void bannerImage(const httplib::Request &req, httplib::Response &res);

    Store &m_store;
};
