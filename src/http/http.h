#pragma once

#include <QString>

namespace tarvo::http {

// Where and how requests go. Verification is always on: a test may name an extra trust store
// and steer the connection to a loopback server, never loosen the checks.
struct HttpOptions {
    QString ca_bundle; // PEM file of trusted certificates used instead of the system store
    QString connect_to; // "HOST:PORT:ADDRESS:PORT" in curl's form; empty for the real network
    long connect_timeout_s = 30;
    long read_timeout_s = 30;
    int max_redirects = 10;
};

// Sets up the download library once and tells whether it is ready. Each program calls it on its main
// thread before any worker starts: a worker still setting the library up while the program exits
// would have the exit clean-up pull the ground from under it.
bool init_downloads();

} // namespace tarvo::http
