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

// Loads the download library and sets it up once; tells whether it is ready (false also when the
// library is missing). Every download calls it before its first request, on whichever thread it runs:
// the first call sets the library up while any other waits for it. A program's start does not call
// it, so that a window or command that downloads nothing never loads the library.
bool init_downloads();

} // namespace tarvo::http
