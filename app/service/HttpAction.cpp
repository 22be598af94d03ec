#include "HttpAction.h"

#include "CurlHeaderList.h"
#include "CurlHelper.h"
#include "GlobalConst.h"
#include "LogMask.h"
#include "ReplyClassifier.h"
#include "RequestSigner.h"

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
    CurlHelper::globalInit();
    // The bound records of list replies travel in KvUiManage's signals.
    qRegisterMetaType<QSharedPointer<QueryTradeListResult>>("QSharedPointer<QueryTradeListResult>");
    qRegisterMetaType<QSharedPointer<SettleResult>>("QSharedPointer<SettleResult>");
    qRegisterMetaType<QSharedPointer<SettleRecordResult>>("QSharedPointer<SettleRecordResult>");
    qRegisterMetaType<QSharedPointer<SettleDetailData>>("QSharedPointer<SettleDetailData>");
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

void HttpAction::post(const QByteArray& path, const QJsonObject& body, HttpCallback callback, bool log,
                      bool loading) {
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
    start(std::move(task));
}

void HttpAction::postBound(const QByteArray& path, const QJsonObject& body, const QString& loadingText,
                           bool log, RecordBinder bindRecord, BoundCallback callback) {
    if (!loadingText.isEmpty())
        DialogManage::showLoading(loadingText);
    Task task;
    task.path = path;
    task.body = body;
    task.log = log;
    task.loading = !loadingText.isEmpty();
    task.callback = [callback](RESPONSE_STATUS status, HttpData data) {
        callback(status, data, QSharedPointer<QObject>());
    };
    task.bindRecord = std::move(bindRecord);
    task.recordCallback = std::move(callback);
    start(std::move(task));
}

// Takes the token and proxy of this moment and runs the task on the pool.
void HttpAction::start(Task task) {
    task.context = SessionCache::taskContext();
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
    // A token that cannot travel as a header (control characters) fails like a refused argument.
    const int code = headersValid ? CurlHelper::post(url.toStdString(), bodyText.toStdString(), &response,
                                                     headers.list(), task.context.proxy)
                                  : CURLE_BAD_FUNCTION_ARGUMENT;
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
    switch (outcome.action) {
    case ReplyOutcome::Deliver:
        if (outcome.toast)
            Toast::showTip(outcome.data.message, 0, true);
        if (task.bindRecord && outcome.status == RESPONSE_SUCCESS)
            deliverRecord(task, outcome.data, dataMember);
        else
            deliver(task.callback, outcome.status, outcome.data);
        break;
    case ReplyOutcome::RefreshToken:
        if (task.path == REFRESH_TOKEN_PATH) {
            // The refresh itself met an expired token: it is over without success.
            deliver(task.callback, RESPONSE_FAIL, outcome.data);
        } else {
            const HttpCallback callback = task.callback;
            refreshToken([this, task]() { repeatAfterRefresh(task); },
                         [callback](const QString& reason) {
                             HttpData data;
                             data.status = -1;
                             data.message = reason;
                             callback(RESPONSE_FAIL, data);
                         });
        }
        break;
    case ReplyOutcome::ExpiredLogin: {
        const HttpData data = outcome.data;
        const HttpCallback callback = task.callback;
        emit KvUiManage::getInstance()->runOnUi([this, callback, data]() {
            onExpiredLogin();
            callback(RESPONSE_FAIL, data);
        });
        break;
    }
    }
}

void HttpAction::repeatAfterRefresh(const Task& task) {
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
    QJsonObject body;
    body.insert(QStringLiteral("refreshToken"), SessionCache::refreshToken());
    const quint64 session = m_session;
    post(
        REFRESH_TOKEN_PATH, body,
        [this, session](RESPONSE_STATUS status, HttpData data) { onRefreshToken(status, data, session); },
        true, false);
}

void HttpAction::onRefreshToken(RESPONSE_STATUS status, const HttpData& data, quint64 session) {
    if (session != m_session)
        return; // the login ended meanwhile; everything that waited was answered then
    m_refreshing = false;
    const PendingRetry request = m_refreshRequest;
    m_refreshRequest = PendingRetry();
    const QList<PendingRetry> pending = m_pendingRetries;
    m_pendingRetries.clear();

    if (status != RESPONSE_SUCCESS) {
        request.drop(REFRESH_FAILED_MESSAGE);
        for (const PendingRetry& waiting : pending)
            waiting.drop(REFRESH_FAILED_MESSAGE);
        return;
    }
    const QJsonObject tokens = QJsonDocument::fromJson(data.data.toUtf8()).object();
    SessionCache::applyRefreshedToken(tokens.value(QStringLiteral("accessToken")).toString(),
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
    ++m_session;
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
    DialogManage::showTip(ReplyClassifier::EXPIRED_LOGIN_MESSAGE, 2);
    onLogout();
    hooks.logout(true);
}
