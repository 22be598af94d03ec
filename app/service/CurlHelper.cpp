#include "CurlHelper.h"

#include "CurlLibrary.h"

#include "model/GlobalConst.h"

#include <QFile>
#include <QtDebug>

#include <openssl/x509.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

std::atomic<int> s_timeoutMs{CurlHelper::TIMEOUT_MS};
std::atomic<size_t> s_maxReplyBytes{CurlHelper::MAX_REPLY_BYTES};

// Idle easy handles kept for the next POSTs; more are closed with their connections.
constexpr size_t kMaxIdleHandles = 4;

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
std::string makeTrustBundle(const CurlApi& api) {
    if (GlobalConst::EXTRA_CA.isEmpty())
        return std::string();
    const QByteArray extra = readFile(GlobalConst::EXTRA_CA);
    if (!extra.contains("-----BEGIN CERTIFICATE-----")) {
        qCritical("HTTPS: the extra CA file %s cannot be read; only the system store is trusted",
                  qPrintable(GlobalConst::EXTRA_CA));
        return std::string();
    }
    QByteArray bundle;
    const curl_version_info_data* info = api.version_info(CURLVERSION_NOW);
    if (info && info->cainfo) {
        bundle = readFile(QString::fromLocal8Bit(info->cainfo));
        if (!bundle.isEmpty() && !bundle.endsWith('\n'))
            bundle += '\n';
    }
    bundle += extra;
    return bundle.toStdString();
}

const std::string& trustBundle(const CurlApi& api) {
    static const std::string bundle = makeTrustBundle(api);
    return bundle;
}

// The same certificates parsed once into one store that every transfer shares: handing libcurl a
// bundle makes each transfer parse the whole system store again (about 170 ms a request).
// Null when the store cannot be built or handed to TLS; transfers then fall back to the bundle.
X509_STORE* makeTrustStore(const CurlApi& api) {
#ifdef _WIN32
    // The store of the TLS context holds the Windows certificates by then; replacing it would
    // drop them.
    return nullptr;
#endif
    const curl_version_info_data* info = api.version_info(CURLVERSION_NOW);
    if (!api.ssl_ctx_set1_cert_store || !info || !info->cainfo)
        return nullptr;
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return nullptr;
    bool loaded = X509_STORE_load_file(store, info->cainfo) == 1;
    if (loaded && !trustBundle(api).empty())
        loaded = X509_STORE_load_file(store, GlobalConst::EXTRA_CA.toLocal8Bit().constData()) == 1;
    if (!loaded) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}

X509_STORE* sharedTrustStore(const CurlApi& api) {
    static X509_STORE* const store = makeTrustStore(api); // kept for the whole process
    return store;
}

CURLcode useSharedTrustStore(CURL*, void* sslCtx, void* store) {
    CurlLibrary::api()->ssl_ctx_set1_cert_store(static_cast<SSL_CTX*>(sslCtx),
                                                static_cast<X509_STORE*>(store));
    return CURLE_OK;
}

// The reply body of one transfer, up to the cap.
struct ReplyBuffer {
    std::string* out = nullptr;
    size_t limit = 0;
    bool exceeded = false;
};

size_t writeCapped(char* data, size_t size, size_t count, void* user) {
    ReplyBuffer* buffer = static_cast<ReplyBuffer*>(user);
    if (count != 0 && size > SIZE_MAX / count) {
        buffer->exceeded = true;
        return 0;
    }
    const size_t bytes = size * count;
    if (bytes > buffer->limit || buffer->out->size() > buffer->limit - bytes) {
        buffer->exceeded = true;
        return 0; // libcurl stops the transfer
    }
    return CurlHelper::writeCallback(data, size, count, buffer->out);
}

// The attempts of one POST. libcurl repeats a request by itself on a new connection when a
// reused one dies before the answer; the second attempt is refused, as the service may have
// acted on the first (it is signed the same and would only be refused or, worse, done twice).
struct Attempts {
    int started = 0;
    bool repeatRefused = false;
};

int beforeRequest(void* user, char*, char*, int, int) {
    Attempts* attempts = static_cast<Attempts*>(user);
    if (++attempts->started == 1)
        return CURL_PREREQFUNC_OK;
    attempts->repeatRefused = true;
    return CURL_PREREQFUNC_ABORT;
}

// The share of every POST handle: TLS sessions and resolved names, each kind under its own lock.
struct SharedCaches {
    CURLSH* share = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];
};

void lockShared(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<SharedCaches*>(user)->locks[data].lock();
}

void unlockShared(CURL*, curl_lock_data data, void* user) {
    static_cast<SharedCaches*>(user)->locks[data].unlock();
}

CURLSH* sharedCaches(const CurlApi& api) {
    static SharedCaches* const caches = [&api] { // kept for the whole process, as the handles using it
        auto* made = new SharedCaches;
        made->share = api.share_init();
        if (made->share) {
            api.share_setopt(made->share, CURLSHOPT_LOCKFUNC, &lockShared);
            api.share_setopt(made->share, CURLSHOPT_UNLOCKFUNC, &unlockShared);
            api.share_setopt(made->share, CURLSHOPT_USERDATA, static_cast<void*>(made));
            api.share_setopt(made->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
            api.share_setopt(made->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        }
        return made;
    }();
    return caches->share;
}

// The easy handles of POSTs: one is used by one transfer at a time, and the one given back last
// is taken first, so that a request follows the previous one on its open connection. libcurl
// does not support one connection cache shared by transfers on several threads at once, so each
// handle keeps its own connections.
class HandlePool {
public:
    CURL* take(const CurlApi& api) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_idle.empty()) {
                CURL* curl = m_idle.back();
                m_idle.pop_back();
                api.easy_reset(curl); // options only; connections and the share stay
                return curl;
            }
        }
        CURL* curl = api.easy_init();
        if (curl && sharedCaches(api))
            api.easy_setopt(curl, CURLOPT_SHARE, sharedCaches(api));
        return curl;
    }

    void giveBack(const CurlApi& api, CURL* curl) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_idle.size() < kMaxIdleHandles) {
                m_idle.push_back(curl);
                return;
            }
        }
        api.easy_cleanup(curl);
    }

private:
    std::mutex m_mutex;
    std::vector<CURL*> m_idle;
};

HandlePool& postHandles() {
    static HandlePool* const pool = new HandlePool; // kept for the whole process
    return *pool;
}

// The URL, the TLS trust and the write function; the first option libcurl refuses is returned,
// and the transfer must then not run.
CURLcode setCommonOptions(const CurlApi& api, CURL* curl, const std::string& url, ReplyBuffer* reply) {
    CURLcode rc = api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (rc == CURLE_OK)
        rc = CurlHelper::setTrustOptions(api, curl);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeCapped);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(reply));
    // A reply announced larger than the cap is refused before its body arrives.
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(reply->limit));
    return rc;
}

ReplyBuffer replyBuffer(std::string* response) {
    ReplyBuffer buffer;
    buffer.out = response;
    buffer.limit = CurlHelper::maxReplyBytes();
    return buffer;
}

// A reply beyond the cap leaves nothing behind: the caller gets the size failure alone.
CURLcode finishReply(CURLcode rc, const ReplyBuffer& reply, const std::string& url) {
    if (rc == CURLE_OK || (!reply.exceeded && rc != CURLE_FILESIZE_EXCEEDED))
        return rc;
    if (rc == CURLE_WRITE_ERROR || rc == CURLE_FILESIZE_EXCEEDED) {
        qCritical("HTTPS: the reply of %s is larger than %zu bytes; it was cut off", url.c_str(),
                  reply.limit);
        reply.out->clear();
        return CURLE_FILESIZE_EXCEEDED;
    }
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

bool CurlHelper::globalInit() {
    return CurlLibrary::api() != nullptr;
}

int CurlHelper::post(const std::string& url, const std::string& body, std::string* response,
                     curl_slist* headers, const CurlProxy& proxy) {
    const CurlApi* library = CurlLibrary::api();
    if (!library)
        return CURLE_FAILED_INIT;
    const CurlApi& api = *library;
    CURL* curl = postHandles().take(api);
    if (!curl)
        return CURLE_FAILED_INIT;
    const long timeout = timeoutMs();
    ReplyBuffer reply = replyBuffer(response);
    Attempts attempts;
    CURLcode rc = setCommonOptions(api, curl, url, &reply);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_PREREQFUNCTION, &beforeRequest);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_PREREQDATA, static_cast<void*>(&attempts));
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // runs on pool threads
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_HEADER, 0L);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_MAXAGE_CONN, IDLE_CONNECTION_S);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (rc == CURLE_OK)
        rc = setProxyOptions(api, curl, proxy);
    if (rc == CURLE_OK)
        rc = api.easy_perform(curl);
    // The header list stays the caller's: the handle must not point at it once it is given back.
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    postHandles().giveBack(api, curl);
    if (attempts.repeatRefused && rc != CURLE_OK) {
        qWarning("HTTPS: the connection to %s ended without an answer; the request is not sent again",
                 url.c_str());
        rc = CURLE_GOT_NOTHING;
    }
    return finishReply(rc, reply, url);
}

int CurlHelper::get(const std::string& url, std::string* response, std::string proxy,
                    std::string proxyUserPwd, int timeoutMs) {
    const CurlApi* library = CurlLibrary::api();
    if (!library)
        return CURLE_FAILED_INIT;
    const CurlApi& api = *library;
    CURL* curl = api.easy_init();
    if (!curl)
        return CURLE_FAILED_INIT;
    ReplyBuffer reply = replyBuffer(response);
    CURLcode rc = setCommonOptions(api, curl, url, &reply);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // runs on pool threads
    if (rc == CURLE_OK && timeoutMs > 0)
        rc = api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    if (rc == CURLE_OK && timeoutMs > 0)
        rc = api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    if (rc == CURLE_OK && !proxy.empty()) {
        CurlProxy through;
        through.address = std::move(proxy);
        through.userPwd = std::move(proxyUserPwd);
        rc = setProxyOptions(api, curl, through);
    }
    if (rc == CURLE_OK)
        rc = api.easy_perform(curl);
    api.easy_cleanup(curl);
    return finishReply(rc, reply, url);
}

CURLcode CurlHelper::setTrustOptions(const CurlApi& api, CURL* curl) {
    CURLcode rc = api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef _WIN32
    // libcurl has no bundle of its own there: the Windows store is trusted, and the extra CA
    // (handed over below) with it.
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    const std::string& bundle = trustBundle(api);
    if (X509_STORE* store = sharedTrustStore(api)) {
        // libcurl loads no file of its own; the shared store replaces the context's.
        if (rc == CURLE_OK)
            rc = api.easy_setopt(curl, CURLOPT_CAINFO, static_cast<char*>(nullptr));
        if (rc == CURLE_OK)
            rc = api.easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        if (rc == CURLE_OK)
            rc = api.easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &useSharedTrustStore);
        if (rc == CURLE_OK)
            rc = api.easy_setopt(curl, CURLOPT_SSL_CTX_DATA, static_cast<void*>(store));
    } else if (rc == CURLE_OK && !bundle.empty()) {
        curl_blob blob;
        blob.data = const_cast<char*>(bundle.data());
        blob.len = bundle.size();
        blob.flags = CURL_BLOB_NOCOPY; // lives for the whole process
        rc = api.easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    return rc;
}

CURLcode CurlHelper::setProxyOptions(const CurlApi& api, CURL* curl, const CurlProxy& proxy) {
    // An empty proxy text tells libcurl to use none, also when the environment names one: only
    // the saved setting decides.
    if (proxy.address.empty())
        return api.easy_setopt(curl, CURLOPT_PROXY, "");
    CURLcode rc = api.easy_setopt(curl, CURLOPT_PROXY, proxy.address.c_str());
    if (rc == CURLE_OK)
        rc = api.easy_setopt(
            curl, CURLOPT_PROXYTYPE,
            static_cast<long>(proxy.kind == CurlProxy::Http ? CURLPROXY_HTTP : CURLPROXY_SOCKS5));
    if (rc == CURLE_OK)
        rc = api.easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    if (rc == CURLE_OK && !proxy.userPwd.empty())
        rc = api.easy_setopt(curl, CURLOPT_PROXYUSERPWD, proxy.userPwd.c_str());
    return rc;
}

size_t CurlHelper::writeCallback(const void* data, size_t size, size_t count, std::string* out) {
    const size_t bytes = size * count;
    out->append(static_cast<const char*>(data), bytes);
    return bytes;
}

QString CurlHelper::errorText(int code) {
    if (const CurlApi* api = CurlLibrary::api())
        return QString::fromLatin1(api->easy_strerror(static_cast<CURLcode>(code)));
    return QStringLiteral("libcurl is not available (%1)").arg(CurlLibrary::loadError());
}

int CurlHelper::timeoutMs() {
    return s_timeoutMs.load();
}

void CurlHelper::setTimeoutForTesting(int ms) {
    s_timeoutMs.store(ms > 0 ? ms : TIMEOUT_MS);
}

size_t CurlHelper::maxReplyBytes() {
    return s_maxReplyBytes.load();
}

void CurlHelper::setMaxReplyBytesForTesting(size_t bytes) {
    s_maxReplyBytes.store(bytes > 0 && bytes <= MAX_REPLY_BYTES ? bytes : MAX_REPLY_BYTES);
}
