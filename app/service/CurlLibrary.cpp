#include "CurlLibrary.h"

#include <QLibrary>
#include <QtDebug>

#include <mutex>

namespace {

struct LoadedCurl {
    CurlApi api;
    bool ready = false;
    QString error;
};

template <class Function>
bool resolve(QLibrary& library, const char* name, Function* slot, QString* missing) {
    *slot = reinterpret_cast<Function>(library.resolve(name));
    if (!*slot && missing->isEmpty())
        *missing = QString::fromLatin1(name);
    return *slot != nullptr;
}

LoadedCurl loadCurl() {
    LoadedCurl loaded;
    // Neither library is unloaded again: a QLibrary going out of scope leaves it loaded.
    QLibrary curl(QStringLiteral(PELTO_CURL_LIBRARY));
    if (!curl.load()) {
        loaded.error = curl.errorString();
        return loaded;
    }
    CurlApi& api = loaded.api;
    QString missing;
    resolve(curl, "curl_global_init", &api.global_init, &missing);
    resolve(curl, "curl_version_info", &api.version_info, &missing);
    resolve(curl, "curl_easy_init", &api.easy_init, &missing);
    resolve(curl, "curl_easy_setopt", &api.easy_setopt, &missing);
    resolve(curl, "curl_easy_perform", &api.easy_perform, &missing);
    resolve(curl, "curl_easy_reset", &api.easy_reset, &missing);
    resolve(curl, "curl_easy_cleanup", &api.easy_cleanup, &missing);
    resolve(curl, "curl_easy_strerror", &api.easy_strerror, &missing);
    resolve(curl, "curl_easy_getinfo", &api.easy_getinfo, &missing);
    resolve(curl, "curl_easy_recv", &api.easy_recv, &missing);
    resolve(curl, "curl_easy_send", &api.easy_send, &missing);
    resolve(curl, "curl_share_init", &api.share_init, &missing);
    resolve(curl, "curl_share_setopt", &api.share_setopt, &missing);
    resolve(curl, "curl_slist_append", &api.slist_append, &missing);
    resolve(curl, "curl_slist_free_all", &api.slist_free_all, &missing);
    if (!missing.isEmpty()) {
        loaded.error = QStringLiteral("%1 lacks %2").arg(curl.fileName(), missing);
        return loaded;
    }
    // libcurl has loaded its OpenSSL by now; this finds that same library.
    QLibrary ssl(QStringLiteral(PELTO_SSL_LIBRARY));
    QString sslMissing;
    if (!ssl.load() || !resolve(ssl, "SSL_CTX_set1_cert_store", &api.ssl_ctx_set1_cert_store, &sslMissing))
        qWarning("HTTPS: OpenSSL's certificate store function is not available (%s); every transfer "
                 "reads the certificates itself",
                 qPrintable(ssl.errorString()));
    const CURLcode init = api.global_init(CURL_GLOBAL_ALL);
    if (init != CURLE_OK)
        qCritical("HTTPS: libcurl's global initialisation failed: %s", api.easy_strerror(init));
    loaded.ready = true;
    return loaded;
}

std::once_flag s_once;
LoadedCurl* s_loaded = nullptr; // written once under s_once, kept until the process ends

const LoadedCurl& loadedCurl() {
    std::call_once(s_once, [] {
        s_loaded = new LoadedCurl(loadCurl());
        if (!s_loaded->ready)
            qCritical("HTTPS: libcurl cannot be loaded: %s", qPrintable(s_loaded->error));
    });
    return *s_loaded;
}

} // namespace

const CurlApi* CurlLibrary::api() {
    const LoadedCurl& loaded = loadedCurl();
    return loaded.ready ? &loaded.api : nullptr;
}

QString CurlLibrary::loadError() {
    return loadedCurl().error;
}
