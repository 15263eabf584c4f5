#pragma once

// The libcurl handle and the connection rules that every download of the program shares.
#include "http/http.h"

#include <curl/curl.h>

#include <memory>

namespace tarvo::http {

// The functions of libcurl that the program uses. The library loads on the first download (in
// init_downloads), so that a program's start does not load it and the two dozen libraries it needs.
struct Curl {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The loaded library; only after init_downloads() returned true.
const Curl& curl();

struct CurlFree {
    void operator()(CURL* handle) const { curl().easy_cleanup(handle); }
};
struct CurlListFree {
    void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlFree>;
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;

// Sets the address and the rules of every download on `handle`: HTTPS only (or HTTP too with
// `allow_http`), no redirect followed by curl itself, the peer's certificate and name verified (on
// Windows against the system's store; the options' CA file is trust that tests add), and the options'
// route. Returns the route list, which must live as long as the transfer.
CurlList set_connection(CURL* handle, const QString& url, bool allow_http, const HttpOptions& options);

} // namespace tarvo::http
