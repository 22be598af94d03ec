#include "CurlHelper.h"

#include "GlobalConst.h"

#include <QFile>
#include <QtDebug>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> s_timeoutMs{CurlHelper::TIMEOUT_MS};

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The certificates a transfer trusts when the build names an extra CA: libcurl's own system
// bundle followed by the extra CA. (Naming a CA file to libcurl would replace the system store,
// so the two are handed over together.) Empty when there is no extra CA: libcurl's defaults,
// the system store, apply.
std::string makeTrustBundle() {
    if (GlobalConst::EXTRA_CA.isEmpty())
        return std::string();
    const QByteArray extra = readFile(GlobalConst::EXTRA_CA);
    if (!extra.contains("-----BEGIN CERTIFICATE-----")) {
        qCritical("HTTPS: the extra CA file %s cannot be read; only the system store is trusted",
                  qPrintable(GlobalConst::EXTRA_CA));
        return std::string();
    }
    QByteArray bundle;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && info->cainfo) {
        bundle = readFile(QString::fromLocal8Bit(info->cainfo));
        if (!bundle.isEmpty() && !bundle.endsWith('\n'))
            bundle += '\n';
    }
    bundle += extra;
    return bundle.toStdString();
}

const std::string& trustBundle() {
    static const std::string bundle = makeTrustBundle();
    return bundle;
}

// The same certificates parsed once into one store that every transfer shares: handing libcurl a
// bundle makes each transfer parse the whole system store again (about 170 ms a request).
// Null when the store cannot be built; transfers then fall back to the bundle.
X509_STORE* makeTrustStore() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !info->cainfo)
        return nullptr;
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return nullptr;
    bool loaded = X509_STORE_load_file(store, info->cainfo) == 1;
    if (loaded && !trustBundle().empty())
        loaded = X509_STORE_load_file(store, GlobalConst::EXTRA_CA.toLocal8Bit().constData()) == 1;
    if (!loaded) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}

X509_STORE* sharedTrustStore() {
    static X509_STORE* const store = makeTrustStore(); // kept for the whole process
    return store;
}

CURLcode useSharedTrustStore(CURL*, void* sslCtx, void* store) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslCtx), static_cast<X509_STORE*>(store));
    return CURLE_OK;
}

size_t writeToString(char* data, size_t size, size_t count, void* out) {
    return CurlHelper::writeCallback(data, size, count, static_cast<std::string*>(out));
}

// Peer and host verification on, the trusted certificates and the write function; the first
// option libcurl refuses is returned, and the transfer must then not run.
CURLcode setCommonOptions(CURL* curl, const std::string& url, std::string* response) {
    CURLcode rc = curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& bundle = trustBundle();
    if (X509_STORE* store = sharedTrustStore()) {
        // libcurl loads no file of its own; the shared store replaces the context's.
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(curl, CURLOPT_CAINFO, static_cast<char*>(nullptr));
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &useSharedTrustStore);
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, static_cast<void*>(store));
    } else if (rc == CURLE_OK && !bundle.empty()) {
        curl_blob blob;
        blob.data = const_cast<char*>(bundle.data());
        blob.len = bundle.size();
        blob.flags = CURL_BLOB_NOCOPY; // lives for the whole process
        rc = curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToString);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(response));
    return rc;
}

CURLcode setProxy(CURL* curl, const std::string& address, const std::string& userPwd) {
    CURLcode rc = curl_easy_setopt(curl, CURLOPT_PROXY, address.c_str());
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_SOCKS5));
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    if (rc == CURLE_OK && !userPwd.empty())
        rc = curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, userPwd.c_str());
    return rc;
}

int performAndClean(CURL* curl, CURLcode setupResult) {
    const CURLcode rc = setupResult == CURLE_OK ? curl_easy_perform(curl) : setupResult;
    curl_easy_cleanup(curl);
    return rc;
}

} // namespace

CurlProxy CurlProxy::fromSaved(bool isOpen, const QString& userName, const QByteArray& curlProxy,
                               const QByteArray& curlProxyUserPwd) {
    CurlProxy proxy;
    if (!isOpen)
        return proxy;
    proxy.address = curlProxy.toStdString();
    if (!userName.isEmpty())
        proxy.userPwd = curlProxyUserPwd.toStdString();
    return proxy;
}

void CurlHelper::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

int CurlHelper::post(const std::string& url, const std::string& body, std::string* response,
                     curl_slist* headers, const CurlProxy& proxy) {
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return CURLE_FAILED_INIT;
    const long timeout = timeoutMs();
    CURLcode rc = setCommonOptions(curl, url, response);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // runs on pool threads
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (rc == CURLE_OK) {
        // An empty proxy text tells libcurl to use none, also when the environment names one:
        // only the saved setting decides.
        rc = proxy.address.empty() ? curl_easy_setopt(curl, CURLOPT_PROXY, "")
                                   : setProxy(curl, proxy.address, proxy.userPwd);
    }
    return performAndClean(curl, rc);
}

int CurlHelper::get(const std::string& url, std::string* response, std::string proxy,
                    std::string proxyUserPwd, int timeoutMs) {
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return CURLE_FAILED_INIT;
    CURLcode rc = setCommonOptions(curl, url, response);
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // runs on pool threads
    if (rc == CURLE_OK && timeoutMs > 0)
        rc = curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    if (rc == CURLE_OK && timeoutMs > 0)
        rc = curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    if (rc == CURLE_OK && !proxy.empty())
        rc = setProxy(curl, proxy, proxyUserPwd);
    return performAndClean(curl, rc);
}

size_t CurlHelper::writeCallback(const void* data, size_t size, size_t count, std::string* out) {
    const size_t bytes = size * count;
    out->append(static_cast<const char*>(data), bytes);
    return bytes;
}

QString CurlHelper::errorText(int code) {
    return QString::fromLatin1(curl_easy_strerror(static_cast<CURLcode>(code)));
}

int CurlHelper::timeoutMs() {
    return s_timeoutMs.load();
}

void CurlHelper::setTimeoutForTesting(int ms) {
    s_timeoutMs.store(ms > 0 ? ms : TIMEOUT_MS);
}
