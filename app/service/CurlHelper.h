#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

#include <curl/curl.h>

// The proxy one transfer goes through. A request task copies it when the task is made, so a
// transfer on a pool thread never reads settings that the GUI thread may rewrite meanwhile.
struct CurlProxy {
    std::string address; // "host:port"; empty: no proxy
    std::string userPwd; // "user:password"; empty: no proxy credentials

    // The saved proxy as the POST of a service request uses it: the address only while the
    // proxy is switched on, and the credentials only when the saved user name is not empty (a
    // saved password alone sends none). Old strings kept while the proxy is off play no part.
    static CurlProxy fromSaved(bool isOpen, const QString& userName, const QByteArray& curlProxy,
                               const QByteArray& curlProxyUserPwd);
};

// The two blocking HTTPS transfers of the program over libcurl's easy interface: the POST of
// every service request and the GET of the proxy test. Each call makes its own handle, runs the
// whole transfer on the calling thread, appends the response body to the caller's buffer, frees
// the handle and returns libcurl's result code (0 when the transfer completed; the HTTP status is
// not looked at). Both are re-entrant. The server's certificate chain and host name are always
// verified, against the system store and the build's extra CA (GlobalConst::EXTRA_CA).
class CurlHelper {
public:
    // Connect time-out and whole-transfer time-out of a POST.
    static constexpr int TIMEOUT_MS = 30000;

    // libcurl's global initialisation with all features; runs once per process, whoever calls it
    // first. The transfers call it themselves, so no transfer starts before it.
    static void globalInit();

    // POSTs body (taken as text up to its terminating NUL) to url with the given header list,
    // which stays the caller's. SOCKS5 proxy with tunnelling when proxy.address is set; no proxy
    // otherwise, whatever the environment says. Blocks for at most timeoutMs().
    static int post(const std::string& url, const std::string& body, std::string* response,
                    curl_slist* headers, const CurlProxy& proxy = CurlProxy());

    // GETs url, through the SOCKS5 proxy "address:port" with tunnelling when proxy is not empty,
    // sending proxyUserPwd ("user:password") when that is not empty. With timeoutMs above 0 the
    // connection and the whole transfer give up after that long; otherwise no time-out.
    static int get(const std::string& url, std::string* response, std::string proxy, std::string proxyUserPwd,
                   int timeoutMs = 0);

    // The write function of both transfers: appends size * count bytes to out and takes them all.
    static size_t writeCallback(const void* data, size_t size, size_t count, std::string* out);

    // libcurl's English text for a result code, as the request layer and the proxy test show it.
    static QString errorText(int code);

    // The time-outs of a POST. Tests shorten them; 0 or less goes back to TIMEOUT_MS.
    static int timeoutMs();
    static void setTimeoutForTesting(int ms);
};
