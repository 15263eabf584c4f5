#include "http/curl_handle.h"

#include "platform/shared_library.h"
#include "platform/system_error.h"

#include <curl/curl.h>

namespace tarvo::http {

namespace {

#ifdef _WIN32
const char* const CURL_LIBRARY = "libcurl.dll";
#else
const char* const CURL_LIBRARY = "libcurl.so.4";
#endif

// libcurl with its functions, or nothing when it or one of them is missing
const Curl* loaded()
{
    static const Curl* const functions = []() -> const Curl* {
        static Curl table;
        try {
            const platform::SharedLibrary library(CURL_LIBRARY);
            library.resolve(table.global_init, "curl_global_init");
            library.resolve(table.easy_init, "curl_easy_init");
            library.resolve(table.easy_setopt, "curl_easy_setopt");
            library.resolve(table.easy_perform, "curl_easy_perform");
            library.resolve(table.easy_getinfo, "curl_easy_getinfo");
            library.resolve(table.easy_cleanup, "curl_easy_cleanup");
            library.resolve(table.slist_append, "curl_slist_append");
            library.resolve(table.slist_free_all, "curl_slist_free_all");
        } catch (const platform::SystemError&) {
            return nullptr; // every download then fails with its own German message
        }
        return &table;
    }();
    return functions;
}

} // namespace

const Curl& curl()
{
    return *loaded();
}

CurlList set_connection(CURL* handle, const QString& url, bool allow_http, const HttpOptions& options)
{
    // libcurl copies every text option, so the byte arrays may end here
    curl().easy_setopt(handle, CURLOPT_URL, url.toUtf8().constData());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, allow_http ? "http,https" : "https");
#else
    curl().easy_setopt(
        handle, CURLOPT_PROTOCOLS, allow_http ? long(CURLPROTO_HTTP | CURLPROTO_HTTPS) : long(CURLPROTO_HTTPS));
#endif
    curl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_bundle.isEmpty()) {
        curl().easy_setopt(handle, CURLOPT_CAINFO, options.ca_bundle.toLocal8Bit().constData());
    } else {
#ifdef _WIN32
        curl().easy_setopt(handle, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#endif
    }
    CurlList route;
    if (!options.connect_to.isEmpty()) {
        route.reset(curl().slist_append(nullptr, options.connect_to.toUtf8().constData()));
        curl().easy_setopt(handle, CURLOPT_CONNECT_TO, route.get());
    }
    curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    return route;
}

bool init_downloads()
{
    static const bool ready = loaded() && loaded()->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace tarvo::http
