#pragma once

#include "http/http.h"
#include "test_ca.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <QString>

#include <thread>

namespace tarvo::test {

// A real HTTPS server on a free loopback port, serving as SITE_HOST; routes are added before start().
class HttpsServer {
public:
    explicit HttpsServer(const TestCa& ca);
    ~HttpsServer();
    httplib::SSLServer& routes() { return m_server; }
    void start();
    // Trust in the test CA and the way to the loopback port; verification stays fully on.
    http::HttpOptions options() const;

private:
    const TestCa& m_ca;
    httplib::SSLServer m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace tarvo::test
