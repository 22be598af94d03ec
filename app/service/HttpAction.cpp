#include "HttpAction.h"

#include "CacheManage.h"
#include "CurlHeaderList.h"
#include "CurlHelper.h"
#include "LogMask.h"
#include "ReplyClassifier.h"
#include "RequestSigner.h"

#include "model/GlobalConst.h"
#include "model/PayData.h"
#include "model/QueryTradeListResult.h"
#include "model/SettleDetailData.h"
#include "model/SettleRecordResult.h"
#include "model/SettleResult.h"

#include "ui/DialogManage.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"
#include "ui/LoadingDialog.h"
#include "ui/Toast.h"

#include "EncryptUtil.h"
#include "Json.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <atomic>

const QString HttpAction::REFRESH_FAILED_MESSAGE = QStringLiteral("登录凭证更新失败，请重试");
const QString HttpAction::TOO_MANY_WAITING_MESSAGE = QStringLiteral("等待重发的请求过多，请重新操作");
const QString HttpAction::LOGGED_OUT_MESSAGE = QStringLiteral("已退出登录，请求已取消");
const QByteArray HttpAction::REFRESH_TOKEN_PATH = QByteArrayLiteral("/api/User/refreshToken");

namespace {

bool onGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void logBody(const char* kind, const QByteArray& uuid, const QByteArray& path, const QString& text) {
    const QString plain = LogMask::mask(QString::fromUtf8(path) + QLatin1Char(':') + text);
    const QString line = QStringLiteral("HTTP:UUID=%1;%2=%3")
                             .arg(QString::fromLatin1(uuid), QLatin1String(kind),
                                  EncryptUtil::AesEncode(QString::fromLatin1(GlobalConst::AES_KEY), plain));
    qInfo("%s", line.toUtf8().constData());
}

} // namespace

HttpAction* HttpAction::getInstance() {
    static std::atomic<HttpAction*> instance{nullptr};
    HttpAction* existing = instance.load(std::memory_order_acquire);
    if (existing)
        return existing;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    existing = instance.load(std::memory_order_relaxed);
    if (!existing) {
        existing = new HttpAction;
        instance.store(existing, std::memory_order_release);
    }
    return existing;
}

HttpAction::HttpAction() : QObject(nullptr) {
    // libcurl is loaded and initialised by the first transfer, on its pool thread (CurlHelper).
    // The bound records of list replies travel in KvUiManage's signals.
    qRegisterMetaType<QSharedPointer<QueryTradeListResult>>("QSharedPointer<QueryTradeListResult>");
    qRegisterMetaType<QSharedPointer<SettleResult>>("QSharedPointer<SettleResult>");
    qRegisterMetaType<QSharedPointer<SettleRecordResult>>("QSharedPointer<SettleRecordResult>");
    qRegisterMetaType<QSharedPointer<SettleDetailData>>("QSharedPointer<SettleDetailData>");
    // The request of a discount calculation travels with its answer.
    qRegisterMetaType<QPointer<PayData>>("QPointer<PayData>");
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    // A login that ends or is replaced takes the requests waiting for a refresh with it.
    connect(CacheManage::getInstance(), &CacheManage::sessionChanged, this, [this]() { onLogout(); });
}

HttpAction::Task HttpAction::makeTask(const QByteArray& path, const QJsonObject& body, HttpCallback callback,
                                      bool log, bool loading) const {
    if (!callback) {
        qCritical("HttpAction: a request without callback: %s", path.constData());
        callback = [](RESPONSE_STATUS, HttpData) {};
    }
    Task task;
    task.path = path;
    task.body = body;
    task.log = log;
    task.loading = loading;
    task.callback = std::move(callback);
    task.context = SessionCache::taskContext();
    return task;
}

void HttpAction::postBound(const QByteArray& path, const QJsonObject& body, const QString& loadingText,
                           bool log, RecordBinder bindRecord, BoundCallback callback) {
    if (!loadingText.isEmpty())
        DialogManage::showLoading(loadingText);
    Task task = makeTask(
        path, body,
        [callback](RESPONSE_STATUS status, HttpData data) {
            callback(status, data, QSharedPointer<QObject>());
        },
        log, !loadingText.isEmpty());
    task.bindRecord = std::move(bindRecord);
    task.recordCallback = std::move(callback);
    start(task);
}

void HttpAction::post(const QByteArray& path, const QJsonObject& body, HttpCallback callback, bool log,
                      bool loading) {
    start(makeTask(path, body, std::move(callback), log, loading));
}

void HttpAction::start(const Task& task) {
    QThreadPool::globalInstance()->start(new KvRunnable([this, task]() { executePost(task); }), 0);
}

void HttpAction::postWithLoading(const QByteArray& path, const QJsonObject& body, const QString& loadingText,
                                 HttpCallback callback, bool log) {
    if (!loadingText.isEmpty())
        DialogManage::showLoading(loadingText);
    post(path, body, std::move(callback), log, !loadingText.isEmpty());
}

void HttpAction::deliver(const HttpCallback& callback, RESPONSE_STATUS status, const HttpData& data) {
    emit KvUiManage::getInstance()->runOnUi([callback, status, data]() { callback(status, data); });
}

void HttpAction::deliverRecord(const Task& task, const HttpData& data, const QJsonValue& dataMember) {
    QSharedPointer<QObject> record(task.bindRecord(dataMember));
    if (QCoreApplication* app = QCoreApplication::instance())
        record->moveToThread(app->thread());
    const BoundCallback callback = task.recordCallback;
    emit KvUiManage::getInstance()->runOnUi(
        [callback, data, record]() { callback(RESPONSE_SUCCESS, data, record); });
}

void HttpAction::executePost(const Task& task) {
    const QByteArray bodyText = Json::toJsonString(task.body);
    const SignedRequest request = SignedRequest::make(bodyText, task.context.accessToken);
    CurlHeaderList headers;
    const bool headersValid = request.appendHeaders(&headers);
    const bool isUpdateCheck = task.path == GlobalConst::CHECK_UPDATE_URL;
    const QByteArray url = isUpdateCheck ? task.path : GlobalConst::BASE_URL + task.path;

    if (task.log)
        logBody("POST_DATA", request.uuid, task.path, QString::fromUtf8(bodyText));
    std::string response;
    // A token that cannot travel as a header (control characters) fails like a refused argument;
    // without libcurl nothing can be sent at all.
    int code = CURLE_FAILED_INIT;
    if (headersValid)
        code = CurlHelper::post(url.toStdString(), bodyText.toStdString(), &response, headers.list(),
                                task.context.proxy);
    else if (CurlHelper::globalInit())
        code = CURLE_BAD_FUNCTION_ARGUMENT;
    // The transport caps a reply at CurlHelper::MAX_REPLY_BYTES, well within an int.
    const QString reply = QString::fromUtf8(response.data(), static_cast<int>(response.size()));
    if (task.log)
        logBody("RESPONSE_DATA", request.uuid, task.path, reply);
    if (task.loading && !isUpdateCheck)
        LoadingDialog::closeFromAnyThread();

    // A reply that carries a record keeps its data member for the record, not as text.
    QJsonValue dataMember;
    const ReplyOutcome outcome =
        ReplyClassifier::classify(code, reply, task.bindRecord ? &dataMember : nullptr);
    if (outcome.action == ReplyOutcome::Deliver) {
        if (outcome.toast)
            Toast::showTip(outcome.data.message, 0, true);
        if (task.bindRecord && outcome.status == RESPONSE_SUCCESS)
            deliverRecord(task, outcome.data, dataMember);
        else
            deliver(task.callback, outcome.status, outcome.data);
        return;
    }
    // Whose login the refusal concerns is decided on the GUI thread, where logins change.
    const bool loginExpired = outcome.action == ReplyOutcome::ExpiredLogin;
    const HttpData data = outcome.data;
    emit KvUiManage::getInstance()->runOnUi(
        [this, task, loginExpired, data]() { onAccessRefused(task, loginExpired, data); });
}

void HttpAction::onAccessRefused(const Task& task, bool loginExpired, HttpData data) {
    if (task.context.session != SessionCache::session()) {
        // Its login is over: nothing of it is refreshed, repeated or logged out any more.
        data.message = LOGGED_OUT_MESSAGE;
        task.callback(RESPONSE_FAIL, data);
        return;
    }
    const bool isRefresh = task.path == REFRESH_TOKEN_PATH;
    if (!isRefresh && !task.retokened && task.context.accessToken != SessionCache::accessToken()) {
        // Sent with a token that a refresh has replaced meanwhile: once more with the current one.
        Task again = task;
        again.retokened = true;
        repeat(again);
        return;
    }
    if (loginExpired && !isRefresh && !task.retokened && m_refreshing) {
        // The refresh under way may already have replaced the token this request carried, its
        // answer still on the way: the request goes again once the new token is here, and only a
        // refusal of that one ends the login.
        Task again = task;
        again.retokened = true;
        const HttpCallback callback = task.callback;
        m_pendingRetries.append(PendingRetry{[this, again]() { repeat(again); },
                                             [callback, data](const QString& reason) {
                                                 HttpData failed = data;
                                                 failed.message = reason;
                                                 callback(RESPONSE_FAIL, failed);
                                             }});
        return;
    }
    if (loginExpired) {
        onExpiredLogin();
        task.callback(RESPONSE_FAIL, data);
        return;
    }
    if (isRefresh) {
        // The refresh itself met an expired token: it is over without success.
        task.callback(RESPONSE_FAIL, data);
        return;
    }
    if (task.refreshed) {
        // Refused again right after a refresh: one refresh per request.
        data.message = REFRESH_FAILED_MESSAGE;
        task.callback(RESPONSE_FAIL, data);
        return;
    }
    Task again = task;
    again.refreshed = true;
    const HttpCallback callback = task.callback;
    refreshToken([this, again]() { repeat(again); },
                 [callback](const QString& reason) {
                     HttpData failed;
                     failed.status = -1;
                     failed.message = reason;
                     callback(RESPONSE_FAIL, failed);
                 });
}

void HttpAction::repeat(Task task) {
    if (task.context.session != SessionCache::session()) {
        HttpData data;
        data.status = -1;
        data.message = LOGGED_OUT_MESSAGE;
        task.callback(RESPONSE_FAIL, data);
        return;
    }
    if (task.guarded && !task.guard) {
        // The caller has given up (for a payment: its record is gone with its dialog). Sending it
        // again now could charge the customer with nothing on screen.
        qCritical("HttpAction: %s not sent again, its caller is gone", task.path.constData());
        return;
    }
    task.context = SessionCache::taskContext();
    start(task);
}

void HttpAction::refreshToken(std::function<void()> retry, std::function<void(const QString&)> dropped) {
    PendingRetry request{std::move(retry), std::move(dropped)};
    if (onGuiThread()) {
        refreshOnGuiThread(request);
    } else {
        emit KvUiManage::getInstance()->runOnUi([this, request]() { refreshOnGuiThread(request); });
    }
}

void HttpAction::refreshOnGuiThread(const PendingRetry& request) {
    if (m_refreshing) {
        m_pendingRetries.append(request);
        return;
    }
    m_refreshing = true;
    m_refreshRequest = request;
    const quint64 refreshId = ++m_refreshId;
    QJsonObject body;
    body.insert(QStringLiteral("refreshToken"), SessionCache::refreshToken());
    post(
        REFRESH_TOKEN_PATH, body,
        [this, refreshId](RESPONSE_STATUS status, HttpData data) { onRefreshToken(status, data, refreshId); },
        true, false);
}

void HttpAction::onRefreshToken(RESPONSE_STATUS status, const HttpData& data, quint64 refreshId) {
    if (!m_refreshing || refreshId != m_refreshId)
        return; // the login ended meanwhile; everything that waited was answered then
    m_refreshing = false;
    const PendingRetry request = m_refreshRequest;
    m_refreshRequest = PendingRetry();
    const QList<PendingRetry> pending = m_pendingRetries;
    m_pendingRetries.clear();

    const QJsonObject tokens = QJsonDocument::fromJson(data.data.toUtf8()).object();
    const QString accessToken = tokens.value(QStringLiteral("accessToken")).toString();
    if (status != RESPONSE_SUCCESS || accessToken.isEmpty()) {
        if (status == RESPONSE_SUCCESS)
            qCritical("HttpAction: the token refresh answered no access token; the old one stays");
        request.drop(REFRESH_FAILED_MESSAGE);
        for (const PendingRetry& waiting : pending)
            waiting.drop(REFRESH_FAILED_MESSAGE);
        return;
    }
    SessionCache::applyRefreshedToken(accessToken,
                                      tokens.value(QStringLiteral("accessTokenExpiresIn")).toInt());
    if (request.retry)
        request.retry();
    const bool repeatWaiting = pending.size() <= MAX_PENDING_RETRIES;
    for (const PendingRetry& waiting : pending) {
        if (repeatWaiting && waiting.retry)
            waiting.retry();
        else
            waiting.drop(TOO_MANY_WAITING_MESSAGE);
    }
}

void HttpAction::onLogout() {
    ++m_refreshId;
    m_refreshing = false;
    const PendingRetry request = m_refreshRequest;
    m_refreshRequest = PendingRetry();
    const QList<PendingRetry> pending = m_pendingRetries;
    m_pendingRetries.clear();
    request.drop(LOGGED_OUT_MESSAGE);
    for (const PendingRetry& waiting : pending)
        waiting.drop(LOGGED_OUT_MESSAGE);
}

void HttpAction::onExpiredLogin() {
    onLogout();
    hooks.logout(true);
    // After the logout, which closes every message on screen.
    DialogManage::showTip(ReplyClassifier::EXPIRED_LOGIN_MESSAGE, 2);
}
