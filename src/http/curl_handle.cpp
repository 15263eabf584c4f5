#include "http/curl_handle.h"

#include <curl/curl.h>

namespace tarvo::http {

CurlList set_connection(CURL* handle, const QString& url, bool allow_http, const HttpOptions& options)
{
    // libcurl copies every text option, so the byte arrays may end here
    curl_easy_setopt(handle, CURLOPT_URL, url.toUtf8().constData());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, allow_http ? "http,https" : "https");
#else
    curl_easy_setopt(
        handle, CURLOPT_PROTOCOLS, allow_http ? long(CURLPROTO_HTTP | CURLPROTO_HTTPS) : long(CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_bundle.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.ca_bundle.toLocal8Bit().constData());
    } else {
#ifdef _WIN32
        curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#endif
    }
    CurlList route;
    if (!options.connect_to.isEmpty()) {
        route.reset(curl_slist_append(nullptr, options.connect_to.toUtf8().constData()));
        curl_easy_setopt(handle, CURLOPT_CONNECT_TO, route.get());
    }
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    return route;
}

bool init_downloads()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace tarvo::http
