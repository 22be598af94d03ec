#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

#include <curl/curl.h>

struct CurlApi;

// The proxy one transfer goes through. A request task copies it when the task is made, so a
// transfer on a pool thread never reads settings that the GUI thread may rewrite meanwhile.
struct CurlProxy {
    enum Kind { Socks5, Http };
    std::string address; // "host:port"; empty: no proxy
    std::string userPwd; // "user:password"; empty: no proxy credentials
    Kind kind = Socks5;  // either way the connection is tunnelled through the proxy

    // The saved proxy as the POST of a service request uses it: the address only while the
    // proxy is switched on, and the credentials only when the saved user name is not empty (a
    // saved password alone sends none). Old strings kept while the proxy is off play no part.
    static CurlProxy fromSaved(bool isOpen, const QString& userName, const QByteArray& curlProxy,
                               const QByteArray& curlProxyUserPwd);
};

// The two blocking HTTPS transfers of the program over libcurl's easy interface: the POST of
// every service request and the GET of the proxy test. Each runs the whole transfer on the
// calling thread, appends the response body to the caller's buffer and returns libcurl's result
// code (0 when the transfer completed; the HTTP status is not looked at). Both are re-entrant.
// The server's certificate chain and host name are always verified, against the system store and
// the build's extra CA (GlobalConst::EXTRA_CA).
//
// POSTs run on warm connections: a transfer takes the easy handle used last that no other
// transfer holds (made anew when all are busy) and gives it back afterwards, so consecutive
// requests reuse its open connection; every handle shares one TLS session cache and one DNS cache,
// so a new connection to the service resumes the TLS session. A connection idle for longer than
// IDLE_CONNECTION_S is not used again. A request is never sent twice on the quiet: when a reused
// connection turns out dead after the request went out, the transfer fails as "nothing received"
// instead of libcurl repeating it on a new connection (the service may have acted on it).
// The GET of the proxy test always opens its own connection.
//
// A reply body larger than maxReplyBytes() is cut off: the transfer stops there, the buffer is
// emptied and the result is CURLE_FILESIZE_EXCEEDED.
class CurlHelper {
public:
    // Connect time-out and whole-transfer time-out of a POST.
    static constexpr int TIMEOUT_MS = 30000;
    // The largest reply body a transfer takes.
    static constexpr size_t MAX_REPLY_BYTES = 4 * 1024 * 1024;
    // How long an idle connection stays in use for the next POST.
    static constexpr long IDLE_CONNECTION_S = 60;

    // Loads libcurl and runs its global initialisation with all features, once per process,
    // whoever calls it first (CurlLibrary). The transfers call it themselves, so no transfer starts
    // before it. False when libcurl cannot be loaded: every transfer then fails with
    // CURLE_FAILED_INIT.
    static bool globalInit();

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

    // The TLS trust of every connection to the service, for a transfer about to be set up:
    // chain and host name verified, against the system store and the build's extra CA (on
    // Windows the system store is the Windows one). The first option libcurl refuses is returned.
    static CURLcode setTrustOptions(const CurlApi& api, CURL* curl);
    // The proxy of a transfer: none when proxy.address is empty (also when the environment
    // names one), otherwise a tunnel through it, with its credentials when they are set.
    static CURLcode setProxyOptions(const CurlApi& api, CURL* curl, const CurlProxy& proxy);

    // Appends size * count bytes to out and takes them all (a write function without a cap).
    static size_t writeCallback(const void* data, size_t size, size_t count, std::string* out);

    // libcurl's English text for a result code, as the request layer and the proxy test show it.
    static QString errorText(int code);

    // The time-outs of a POST. Tests shorten them; 0 or less goes back to TIMEOUT_MS.
    static int timeoutMs();
    static void setTimeoutForTesting(int ms);

    // The cap on a reply body. Tests lower it; 0, or more than MAX_REPLY_BYTES, goes back to it.
    static size_t maxReplyBytes();
    static void setMaxReplyBytesForTesting(size_t bytes);
};
