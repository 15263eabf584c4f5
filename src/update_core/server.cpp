#include "update_core/server.h"

#include "http/curl_handle.h"
#include "update_core/address.h"

#include <curl/curl.h>

#include <exception>
#include <memory>

namespace tarvo::update {

HttpError::HttpError(int status)
    : OperationError(QStringLiteral("Der Updateserver antwortet mit HTTP %1.").arg(status))
    , m_status(status)
{
}

namespace {

using Easy = http::CurlEasy;
using List = http::CurlList;

struct Transfer {
    CURL* easy = nullptr;
    const BodySink* sink = nullptr;
    bool not_success = false;
    bool stopped = false;
    std::exception_ptr failure;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t total = size * count;
    long status = 0;
    http::curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        // the body of a redirect or an error page is never read
        t->not_success = true;
        return 0;
    }
    try {
        if (!(*t->sink)(data, total)) {
            t->stopped = true;
            return 0;
        }
    } catch (...) {
        // carried across the C library and raised again after the transfer
        t->failure = std::current_exception();
        return 0;
    }
    return total;
}

QString connection_failed()
{
    return QStringLiteral("Verbindung zum Updateserver fehlgeschlagen.");
}

// One German sentence per kind of network failure; curl's own English text never reaches the
// user, only the system's text for the socket error where there is one.
[[noreturn]] void network_failure(CURLcode code, long os_error)
{
    QString message;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        message = QStringLiteral("Der Updateserver wurde nicht gefunden. Bitte die Internetverbindung prüfen.");
        break;
    case CURLE_COULDNT_CONNECT:
        message = QStringLiteral("Der Updateserver ist nicht erreichbar. Bitte die Internetverbindung prüfen.");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        message
            = QStringLiteral("Der Updateserver antwortet nicht (Zeitüberschreitung). Bitte später erneut versuchen.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        message = QStringLiteral("Das Zertifikat des Updateservers ist nicht vertrauenswürdig. Update abgebrochen.");
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        message = QStringLiteral("Die sichere Verbindung zum Updateserver konnte nicht aufgebaut werden.");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_SSL_SHUTDOWN_FAILED:
        message = QStringLiteral("Die Verbindung zum Updateserver wurde unterbrochen. Bitte später erneut versuchen.");
        break;
    case CURLE_OUT_OF_MEMORY:
        message = QStringLiteral("Zu wenig Arbeitsspeicher für die Verbindung zum Updateserver.");
        break;
    default:
        message = connection_failed().chopped(1) + QStringLiteral(" (Fehler %1).").arg(int(code));
        break;
    }
    throw PlatformError(message, os_error != 0 ? qt_error_string(int(os_error)) : QString());
}

// One request without following redirects; returns the redirect target or an empty text.
QString request(const QString& url, const BodySink& sink, const http::HttpOptions& options)
{
    Easy easy(http::curl().easy_init());
    if (!easy)
        throw PlatformError(connection_failed());
    CURL* h = easy.get();
    Transfer transfer;
    transfer.easy = h;
    transfer.sink = &sink;
    List headers(http::curl().slist_append(nullptr, "Cache-Control: no-cache"));
    const List route = http::set_connection(h, url, false, options);
    http::curl().easy_setopt(h, CURLOPT_USERAGENT, "TARVO-Spielbericht-Updater");
    http::curl().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    http::curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_s);
    // no byte for read_timeout_s seconds ends the transfer
    http::curl().easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    http::curl().easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.read_timeout_s);
    http::curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    http::curl().easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

    const CURLcode result = http::curl().easy_perform(h);
    if (transfer.failure)
        std::rethrow_exception(transfer.failure);
    if (transfer.stopped)
        return {};
    long status = 0;
    http::curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK && !transfer.not_success) {
        long os_error = 0;
        http::curl().easy_getinfo(h, CURLINFO_OS_ERRNO, &os_error);
        network_failure(result, os_error);
    }
    if (status >= 300 && status <= 399) {
        const char* target = nullptr;
        http::curl().easy_getinfo(h, CURLINFO_REDIRECT_URL, &target);
        if (target)
            return QString::fromUtf8(target);
    }
    if (status < 200 || status > 299)
        throw HttpError(int(status));
    return {};
}

} // namespace

void open_url(const QString& url, const BodySink& sink, const http::HttpOptions& options)
{
    if (!http::init_downloads())
        throw PlatformError(connection_failed());
    QString next = allowed_url(url);
    for (int hop = 0;; ++hop) {
        const QString target = request(next, sink, options);
        if (target.isEmpty())
            return;
        if (hop >= options.max_redirects)
            throw PlatformError(QStringLiteral("Der Updateserver leitet zu oft weiter. Update abgebrochen."));
        next = allowed_url(target);
    }
}

QByteArray small_download(const QString& url, std::size_t limit, const http::HttpOptions& options)
{
    QByteArray body;
    bool too_large = false;
    open_url(
        url,
        [&](const char* data, std::size_t size) {
            const std::size_t room = limit + 1 - std::size_t(body.size());
            body.append(data, qsizetype(size < room ? size : room));
            if (std::size_t(body.size()) > limit) {
                too_large = true;
                return false;
            }
            return true;
        },
        options);
    if (too_large)
        throw InputError(QStringLiteral("Updateinformationen sind zu groß."));
    return body;
}

} // namespace tarvo::update
