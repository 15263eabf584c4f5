#pragma once

#include "core/errors.h"
#include "http/http.h"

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

// Receives the body in pieces; returning false stops reading and closes the connection.
using BodySink = std::function<bool(const char* data, std::size_t size)>;

// GET over HTTPS with the update headers; each redirect target must pass allowed_url before it is
// requested. HttpError for a non-success status, PlatformError for network failures.
void open_url(const QString& url, const BodySink& sink, const http::HttpOptions& options = {});

// At most limit bytes of the body; InputError "Updateinformationen sind zu groß." beyond that.
QByteArray small_download(const QString& url, std::size_t limit, const http::HttpOptions& options = {});

} // namespace tarvo::update
