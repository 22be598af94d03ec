#pragma once

#include <QString>

#include <curl/curl.h>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_store_st X509_STORE;

// The libcurl functions the program calls, taken from the library at run time.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_version_info) version_info = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_reset) easy_reset = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_recv) easy_recv = nullptr;
    decltype(&curl_easy_send) easy_send = nullptr;
    decltype(&curl_share_init) share_init = nullptr;
    decltype(&curl_share_setopt) share_setopt = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    // OpenSSL's, from the library libcurl's TLS runs on: puts a shared certificate store into a
    // transfer's TLS context. Null when it cannot be had; transfers then hand libcurl the bundle.
    void (*ssl_ctx_set1_cert_store)(SSL_CTX* ctx, X509_STORE* store) = nullptr;
};

// libcurl is opened when the first transfer or header list needs it, not with the program: with
// the thirty-odd libraries behind it (TLS, LDAP, SSH, Kerberos, IDN) it would otherwise be loaded
// and bound before the login window can show, while the first transfer runs on a pool thread
// anyway. The library opened is the one the program was built against (its file name is fixed at
// build time).
class CurlLibrary {
public:
    // The functions, with libcurl's global initialisation (all features) done; the first call
    // from any thread loads the library, later calls return at once. Null when libcurl cannot be
    // loaded or lacks a function (logged once); nothing is sent then.
    static const CurlApi* api();

    // Why api() is null (loading the library first if no call has); empty when it loaded.
    static QString loadError();
};
