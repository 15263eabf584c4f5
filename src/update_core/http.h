#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

namespace tarvo::update {

// A non-success HTTP status; the update window words the message from the code.
class HttpError : public OperationError {
public:
    explicit HttpError(int status);
    int status() const { return m_status; }

private:
    int m_status;
};

// Where and how requests go. Verification is always on: a test may name an extra trust store
// and steer the connection to a loopback server, never loosen the checks.
struct HttpOptions {
    QString ca_bundle; // PEM file of trusted certificates used instead of the system store
    QString connect_to; // "HOST:PORT:ADDRESS:PORT" in curl's form; empty for the real network
    long connect_timeout_s = 30;
    long read_timeout_s = 30;
    int max_redirects = 10;
};

// Receives the body in pieces; returning false stops reading and closes the connection.
using BodySink = std::function<bool(const char* data, std::size_t size)>;

// GET over HTTPS with the update headers; each redirect target must pass allowed_url before it is
// requested. HttpError for a non-success status, PlatformError for network failures.
void open_url(const QString& url, const BodySink& sink, const HttpOptions& options = {});

// At most limit bytes of the body; InputError "Updateinformationen sind zu groß." beyond that.
QByteArray small_download(const QString& url, std::size_t limit, const HttpOptions& options = {});

// Sets up the download library once and tells whether it is ready. Each program calls it on its main
// thread before any worker starts: a worker still setting the library up while the program exits
// would have the exit clean-up pull the ground from under it.
bool init_downloads();

} // namespace tarvo::update
