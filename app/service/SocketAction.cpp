#include "SocketAction.h"

#include "model/GlobalConst.h"
#include "model/JsonBinding.h"

#include "TlsTrust.h"

#include "CacheManage.h"
#include "DateTimeUtil.h"
#include "EncryptUtil.h"
#include "HttpAction.h"
#include "Json.h"
#include "LogMask.h"
#include "ReplyClassifier.h"
#include "SocketTimings.h"
#include "WebSocketConnection.h"
#include "model/BroadcastListResult.h"
#include "model/HttpResult.h"
#include "model/LoginSocketData.h"
#include "model/PayData.h"
#include "model/SocketBaseData.h"
#include "model/SocketResponseData.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include <QMutex>
#include <QUrl>
#include <QtDebug>

#include <memory>

namespace {

const QString kHeartbeat = QStringLiteral("heartbeat");
const QString kKickedText = QStringLiteral("您的账号已经在其他设备登录，当前设备自动退出登录");
// Shown by the payment dialog when the service refused a socket payment with an error code.
const QString kRefusedPayment = QStringLiteral("支付请求未被受理，请重新支付");

// The answers the service gives to the client's own requests.
bool isAnswerAction(int action) {
    return action == ACTION_COUPON_STATIC || action == ACTION_MICROPAY || action == ACTION_REQUEST_ACK;
}

// A logged socket text: encrypted, with the payment code and the tokens masked first.
QString logText(const QString& text) {
    return EncryptUtil::AesEncode(QString::fromLatin1(GlobalConst::AES_KEY), LogMask::mask(text));
}

} // namespace

SocketAction* SocketAction::getInstance() {
    static SocketAction* instance = nullptr;
    static QMutex mutex;
    if (!instance) {
        QMutexLocker locker(&mutex);
        if (!instance)
            instance = new SocketAction();
    }
    return instance;
}

SocketAction::SocketAction() : QObject(nullptr), m_socket(WebSocketConnection::create()) {
    connect(m_socket.get(), &WebSocketConnection::connected, this, &SocketAction::onClientConnected);
    connect(m_socket.get(), &WebSocketConnection::disconnected, this, &SocketAction::onClientDisconnected);
    connect(m_socket.get(), &WebSocketConnection::textMessageReceived, this,
            &SocketAction::onClientMessageReceived);
    connect(m_socket.get(), &WebSocketConnection::error, this, &SocketAction::error);

    const SocketTimings& timings = SocketTimings::current();
    connect(&m_heartTimer, &QTimer::timeout, this, &SocketAction::sendHeart);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &SocketAction::onReconnectTick);
    connect(&m_pollTimer, &QTimer::timeout, this, &SocketAction::onPollTick);
    connect(&m_sweepTimer, &QTimer::timeout, this, &SocketAction::onSweepTick);
    m_sweepTimer.start(timings.sweepMs);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &SocketAction::onConnectTimeout);

    // The request layer sends payments and discount calculations over this socket while it is
    // connected.
    HttpAction::getInstance()->hooks.socketSendRequest = [](QPointer<PayData> payData, int action,
                                                            std::function<void()> fallback) {
        return SocketAction::getInstance()->sendRequest(payData, action, std::move(fallback));
    };
}

SocketAction::~SocketAction() = default;

QAbstractSocket::SocketState SocketAction::socketState() const {
    return m_socket->state();
}

void SocketAction::setMicropayResultLink(std::function<void(HttpResult*, QPointer<PayData>)> link) {
    if (link)
        m_links.micropayResult = std::move(link);
}

void SocketAction::setBroadcastListLink(std::function<void(QPointer<BroadcastListResult>)> link) {
    if (link)
        m_links.handleBroadcastList = std::move(link);
}

void SocketAction::setLogoutLink(std::function<void(bool)> link) {
    if (link)
        m_links.logout = std::move(link);
}

void SocketAction::connectSocket() {
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    m_wantConnected = true;
    // Notices are fetched over HTTPS until the socket login is accepted.
    startPolling();
    // An attempt under way is given its time: a handshake slower than the retry interval must
    // still be able to finish. The connect timer abandons one that takes too long.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_failureHandled = false;
    m_connectTimer.start(SocketTimings::current().connectTimeoutMs);
    // The service's certificate is verified against the system store and the build's extra CA.
    if (!GlobalConst::EXTRA_CA.isEmpty() && TlsTrust::extraCaCertificates().isEmpty())
        qCritical("socket: the extra CA file %s cannot be read", qPrintable(TlsTrust::extraCaFile()));
    m_socket->open(QUrl(QString::fromLatin1(GlobalConst::SOCKET_URL)), m_proxy);
}

void SocketAction::sendLogin() {
    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    const QString token = login ? login->accessToken() : QString();
    if (token.isEmpty()) {
        qInfo("socket: nobody is logged in, no socket login sent");
        return;
    }
    LoginSocketData payload;
    payload.setAccessToken(token);
    payload.setVersionName(QString::fromLatin1(GlobalConst::VERSION_NAME));
    payload.setDeviceType(4);
    SocketBaseData envelope(ACTION_LOGIN);
    envelope.setData(QPointer<LoginSocketData>(&payload));
    sendData(envelope, false);
}

bool SocketAction::sendRequest(QPointer<PayData> payData, int action, std::function<void()> onNetworkError) {
    if (m_socket->state() != QAbstractSocket::ConnectedState || !payData)
        return false;
    SocketBaseData envelope(action);
    envelope.setData(payData);
    m_requests.add(envelope.uuid(), action, payData, std::move(onNetworkError));
    sendData(envelope, true);
    return true;
}

void SocketAction::sendData(SocketBaseData& envelope, bool log) {
    const QString text = QString::fromUtf8(envelope.toJson());
    if (log) {
        qInfo("%s",
              qPrintable(
                  QStringLiteral("SOCKET:UUID=%1;POST_DATA=%2").arg(envelope.uuid()).arg(logText(text))));
    }
    m_socket->sendTextMessage(text);
}

void SocketAction::closeAndReconnect(bool reconnect, bool keepSocket) {
    if (!reconnect) {
        // The logout: nothing may reconnect until the next login opens the socket again.
        m_wantConnected = false;
        m_reconnectTimer.stop();
        m_pollTimer.stop();
        m_isTimedReconnect = false;
        m_reconnectCount = 0;
        m_loginRefreshes = 0;
        m_connectTimer.stop();
        // Nobody waits for these answers any more: the logout closed their dialogs.
        m_requests.takeAll();
    } else {
        m_failureHandled = true;
    }
    if (!keepSocket)
        m_socket->abort();
    m_heartTimer.stop();
    isLogin = false;
    emit KvUiManage::getInstance()->refresh_network(false);
    if (!reconnect)
        return;
    if (m_isTimedReconnect) {
        qInfo("正常重连中，不进行close");
        return;
    }
    const SocketTimings& timings = SocketTimings::current();
    ++m_reconnectCount;
    if (m_reconnectCount <= 3) {
        qInfo("尝试3次重连");
        m_reconnectTimer.start(timings.reconnectMs);
    } else {
        m_isTimedReconnect = true;
        m_reconnectTimer.start(timings.timedReconnectMs);
        qInfo("3次重连失败,转为定时重连");
    }
    startPolling();
}

void SocketAction::startPolling() {
    if (!m_pollTimer.isActive())
        m_pollTimer.start(SocketTimings::current().pollMs);
}

void SocketAction::stopPollTimer() {
    m_pollTimer.stop();
}

void SocketAction::setProxy(const QNetworkProxy& proxy) {
    m_proxy = proxy;
}

void SocketAction::onClientConnected() {
    qInfo("socket连接成功");
    m_connectTimer.stop();
    m_reconnectCount = 0;
    m_isTimedReconnect = false;
    // A new link starts with no unanswered heartbeats, and may refresh the token once.
    m_heartCount = 0;
    m_loginRefreshes = 0;
    m_heartTimer.start(SocketTimings::current().heartbeatMs);
    m_reconnectTimer.stop();
    sendLogin();
}

void SocketAction::onClientDisconnected() {
    qInfo("socket断开");
    // Aborting a socket that is already closed would report the close once more.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_heartTimer.stop();
    isLogin = false;
    emit KvUiManage::getInstance()->refresh_network(false);
    if (m_isTimedReconnect)
        qInfo("正常重连中，不进行close");
    onLinkLost();
}

void SocketAction::stateChanged(QAbstractSocket::SocketState) {}

void SocketAction::error(QAbstractSocket::SocketError code) {
    qInfo("%s", qPrintable(QStringLiteral("socket_error:%1").arg(static_cast<int>(code))));
    onLinkLost();
}

void SocketAction::onLinkLost() {
    m_connectTimer.stop();
    if (m_wantConnected && !m_failureHandled)
        closeAndReconnect(true, true);
    failWaitingRequests();
}

void SocketAction::onConnectTimeout() {
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    qInfo("socket: 连接超时，放弃本次连接");
    // One failed attempt: the retry cycle goes on; aborting reports nothing further.
    onLinkLost();
    m_failureHandled = true;
    m_socket->abort();
}

void SocketAction::failWaitingRequests() {
    // Taken first: a fallback may send anew or show a dialog that runs an event loop.
    const QList<SocketRequests::Entry> lost = m_requests.takeAll();
    for (const SocketRequests::Entry& entry : lost) {
        if (entry.action == ACTION_MICROPAY) {
            if (!entry.payData) {
                qCritical("socket: payment %s lost with the link after its record was closed; not sent again",
                          qPrintable(entry.uuid));
                continue;
            }
            qInfo("socket: payment %s %s", qPrintable(entry.uuid),
                  entry.acknowledged ? "taken by the service, its answer lost with the link"
                                     : "not answered before the link ended");
        } else if (!m_requests.isLatestCoupon(entry.uuid) || !entry.payData) {
            continue; // an older calculation: nobody waits for it
        }
        if (entry.fallback)
            entry.fallback();
    }
}

void SocketAction::sendHeart() {
    ++m_heartCount;
    if (m_heartCount > 3) {
        qInfo("三次心跳都没有回应，认定为发生断线");
        m_heartCount = 0;
        closeAndReconnect(true, false);
        return;
    }
    m_socket->sendTextMessage(kHeartbeat);
}

void SocketAction::onReconnectTick() {
    connectSocket();
}

void SocketAction::onPollTick() {
    const bool userLoggedIn = !CacheManage::getInstance()->loginResult.isNull();
    if (!userLoggedIn || isLogin)
        return;
    HttpAction::getInstance()->getBroadcast();
}

void SocketAction::onSweepTick() {
    QHash<qint64, qint64>* times = &CacheManage::getInstance()->broadcastTimes;
    const qint64 now = DateTimeUtil::getunixtime();
    const qint64 maxAge = SocketTimings::current().rememberMs;
    const QList<qint64> ids = times->keys();
    for (qint64 id : ids) {
        if (now - times->value(id) > maxAge)
            times->remove(id);
    }
}

void SocketAction::logResponse(const QString& uuid, const QString& message) const {
    qInfo("%s",
          qPrintable(QStringLiteral("SOCKET:UUID=%1;RESPONSE_DATA=%2").arg(uuid).arg(logText(message))));
}

void SocketAction::onClientMessageReceived(const QString& message) {
    if (message == kHeartbeat) {
        m_heartCount = 0;
        return;
    }
    SocketResponseData response;
    jsonToQObject(message.toUtf8(), &response);
    const int code = response.dataErrCode();
    const int action = response.action();

    if (code != 0) {
        logResponse(response.uuid(), message);
        answerRefusedRequest(response);
        switch (code) {
        case 40001:
        case 40002: {
            if (m_loginRefreshes > 0) {
                // Refused again after a refresh: no second one until a login is accepted.
                qCritical("socket: the access token was refused again after its refresh (%d)", code);
                break;
            }
            ++m_loginRefreshes;
            QPointer<SocketAction> self(this);
            HttpAction::getInstance()->refreshToken([self] {
                if (self)
                    self->sendLogin();
            });
            break;
        }
        case 40003:
            sendLogin();
            break;
        case 1:
        case 2:
            Toast::showTip(response.dataErrMsg(), 0, false);
            break;
        default:
            break;
        }
        return;
    }

    if (action > ACTION_LOGIN && !isLogin) {
        sendLogin();
        // Answers to the client's own requests still reach them; anything else waits for the login.
        if (!isAnswerAction(action))
            return;
    }
    if (isAnswerAction(action) || action == ACTION_BROADCAST)
        logResponse(response.uuid(), message);

    switch (action) {
    case ACTION_HEARTBEAT:
        m_heartCount = 0;
        break;
    case ACTION_LOGIN:
        isLogin = true;
        m_loginRefreshes = 0;
        m_pollTimer.stop();
        emit KvUiManage::getInstance()->refresh_network(true);
        break;
    case ACTION_COUPON_STATIC:
        handleCouponStatic(response);
        break;
    case ACTION_MICROPAY:
        handleMicropay(response);
        break;
    case ACTION_REQUEST_ACK:
        if (!m_requests.acknowledge(response.uuid()))
            qInfo("socket: acknowledgement of no waiting request: %s", qPrintable(response.uuid()));
        break;
    case ACTION_BROADCAST:
        handleBroadcast(response);
        break;
    case ACTION_KICKED:
        handleKicked(response);
        break;
    default:
        break;
    }
}

void SocketAction::answerRefusedRequest(const SocketResponseData& response) {
    SocketRequests::Entry entry;
    if (!m_requests.take(response.uuid(), response.action(), &entry))
        return;
    if (entry.action == ACTION_MICROPAY) {
        if (!entry.payData) {
            qCritical("socket: refusal of payment %s after its record was closed", qPrintable(entry.uuid));
            return;
        }
        QString text = response.dataErrMsg();
        if (text.isEmpty())
            text = kRefusedPayment;
        HttpResult result;
        result.setStatus(0);
        result.setMessage(text);
        deliverPayment(&result, entry.payData);
    } else if (entry.action == ACTION_COUPON_STATIC && m_requests.isLatestCoupon(entry.uuid)) {
        emit KvUiManage::getInstance()->calculate_coupon_fail(entry.payData);
    }
}

void SocketAction::recordUnwired(const char* name) {
    unwiredCalls.append(QString::fromLatin1(name));
    qCritical("socket: no %s linked", name);
}

void SocketAction::deliverPayment(HttpResult* result, QPointer<PayData> payData) {
    if (m_links.micropayResult)
        m_links.micropayResult(result, payData);
    else
        recordUnwired("micropayResult");
}

void SocketAction::handleMicropay(const SocketResponseData& response) {
    SocketRequests::Entry entry;
    if (!m_requests.take(response.uuid(), ACTION_MICROPAY, &entry)) {
        qInfo("socket: payment answer for no waiting payment dropped: %s", qPrintable(response.uuid()));
        return;
    }
    if (!entry.payData) {
        qCritical("socket: answer of payment %s after its record was closed", qPrintable(entry.uuid));
        return;
    }
    int status = 0;
    if (!ReplyClassifier::readStatus(response.data(), &status)) {
        // An answer whose status cannot be read is never taken for a payment's success.
        Toast::showTip(ReplyClassifier::SERVER_ERROR_MESSAGE, 0, false);
        HttpAction::reportPaymentError(entry.payData, entry.payUuid, ReplyClassifier::SERVER_ERROR_MESSAGE);
        return;
    }
    HttpResult result;
    variantMapToQObject(response.data(), &result);
    result.setStatus(status);
    deliverPayment(&result, entry.payData);
}

void SocketAction::handleCouponStatic(const SocketResponseData& response) {
    SocketRequests::Entry entry;
    if (!m_requests.take(response.uuid(), ACTION_COUPON_STATIC, &entry) ||
        !m_requests.isLatestCoupon(entry.uuid)) {
        // Unknown, or an older calculation than the one on screen: not the current result.
        qInfo("socket: calculation answer that nobody waits for dropped: %s", qPrintable(response.uuid()));
        return;
    }
    int status = 0;
    if (!ReplyClassifier::readStatus(response.data(), &status)) {
        Toast::showTip(ReplyClassifier::SERVER_ERROR_MESSAGE, 0, false);
        emit KvUiManage::getInstance()->calculate_coupon_fail(entry.payData);
        return;
    }
    HttpResult result;
    variantMapToQObject(response.data(), &result);
    if (status == 1) {
        emit KvUiManage::getInstance()->calculate_coupon_success(result.data(), true, entry.payData);
        return;
    }
    // A refusal (0, -5) or a status a calculation does not define: answered as failed all the same.
    emit KvUiManage::getInstance()->calculate_coupon_fail(entry.payData);
    Toast::showTip(result.message().isEmpty() ? ReplyClassifier::SERVER_ERROR_MESSAGE : result.message(), 0,
                   false);
}

void SocketAction::handleBroadcast(const SocketResponseData& response) {
    std::unique_ptr<BroadcastListResult> batch(new BroadcastListResult());
    variantMapToQObject(response.data(), batch.get());
    const QList<QPointer<BroadcastInfo>> notices = batch->broadcastListObjects();
    if (notices.isEmpty())
        return;
    QVariantList ids;
    for (const QPointer<BroadcastInfo>& notice : notices)
        ids.append(QVariant::fromValue<qlonglong>(notice ? notice->id() : 0));
    const qlonglong taskId = batch->taskId();
    if (m_links.handleBroadcastList)
        m_links.handleBroadcastList(QPointer<BroadcastListResult>(batch.get()));
    else
        recordUnwired("handleBroadcastList");
    SocketBaseData ack(ACTION_BROADCAST, QVariantMap{{QStringLiteral("taskId"), taskId},
                                                     {QStringLiteral("broadcastList"), ids}});
    sendData(ack, false);
}

void SocketAction::handleKicked(const SocketResponseData& response) {
    m_socket->sendTextMessage(QString::fromUtf8(Json::toJsonString(QVariant(response.data()))));
    // The logout closes this socket, so it runs once the socket has finished delivering the
    // message, not from inside that delivery.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_links.logout)
                m_links.logout(true);
            else
                recordUnwired("logout");
            DialogManage::showTip(kKickedText, 2);
        },
        Qt::QueuedConnection);
}
