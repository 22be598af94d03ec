#pragma once

#include "HttpActionHooks.h"
#include "RefundOutcome.h"
#include "SessionCache.h"

#include "model/HttpData.h"
#include "model/JsonBinding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class PayData;
class SettleResult;
class SettleDetailData;
class TradeData;
class UserInfo;
struct SearchTrade;

// The program's one client of the payment service's REST interface. Every operation builds its
// JSON body on the calling thread and hands it to post(); a task on the global thread pool signs
// and sends it, logs it when asked (encrypted, secrets masked), closes the loading dialog,
// classifies the outcome and delivers it to the callback on the GUI thread, exactly once. An
// expired access token is refreshed once for all requests that meet it, and they are repeated;
// an expired login logs out.
//
// A request belongs to the login it was made under (CacheManage::session): its refresh and its
// repeat carry that login. When an expired token or login is met after that login ended, the
// request fails (LOGGED_OUT_MESSAGE): it is never refreshed or repeated under another login, and
// it shows no dialog and logs nobody out. A reply refused for a token that a refresh has replaced
// meanwhile is repeated once with the current token. A request is refreshed at most once: its
// repeat meeting an expired token again fails with REFRESH_FAILED_MESSAGE.
class HttpAction : public QObject {
    Q_OBJECT
public:
    // Texts of the failures the request layer reports itself.
    static const QString REFRESH_FAILED_MESSAGE;   // the token could not be renewed
    static const QString TOO_MANY_WAITING_MESSAGE; // more requests waited than may be repeated
    static const QString LOGGED_OUT_MESSAGE;       // the login ended while the request waited
    static const QByteArray REFRESH_TOKEN_PATH;    // "/api/User/refreshToken"
    // The most requests that are repeated after one refresh besides the one that started it.
    static constexpr int MAX_PENDING_RETRIES = 8;
    // The most newer versions one update check collects.
    static constexpr int MAX_UPDATE_CHAIN = 50;

    static HttpAction* getInstance();

    // Whether a payment's failure text is one of the request layer's own refusals (refresh
    // failed, too many waiting, login ended): the service did not take the payment.
    static bool isPaymentNotTaken(const QString& message);
    // Reports a payment that failed on the network or with an unreadable reply to the payment
    // dialog (KvUiManage::pay_network_error), only while the payment is alive and the attempt
    // (uuid) is the current payment; otherwise it is logged.
    static void reportPaymentError(QPointer<PayData> payData, const QString& uuid, const QString& message);

    // Starts the request and returns at once. path is below the service's base address, or the
    // full check-update address. log writes the body and the reply to the log; loading closes
    // the loading dialog when the transfer is over. The token and proxy are copied now.
    void post(const QByteArray& path, const QJsonObject& body, HttpCallback callback, bool log, bool loading);
    // Shows the loading dialog with loadingText (none when empty) and posts. GUI thread only.
    void postWithLoading(const QByteArray& path, const QJsonObject& body, const QString& loadingText,
                         HttpCallback callback, bool log);
    // A request whose reply carries a record (lists above all): the reply's data member is bound
    // into a new T on the pool thread that received it, and the record, moved to the GUI thread,
    // reaches the callback with the outcome, so the GUI thread never parses it. The record is set
    // for RESPONSE_SUCCESS only; its HttpData then carries the status and the message but no data
    // text (the record holds the data). Every other outcome arrives as from postWithLoading.
    template <typename T>
    using RecordCallback = std::function<void(RESPONSE_STATUS, HttpData, QSharedPointer<T>)>;
    template <typename T>
    void postForRecord(const QByteArray& path, const QJsonObject& body, const QString& loadingText,
                       RecordCallback<T> callback, bool log);

    // Makes sure one refresh of the access token is under way; retry runs once it succeeded.
    // dropped runs instead when the retry will never run (refresh failed, too many waiting,
    // logout). Any thread; the bookkeeping happens on the GUI thread.
    // A refresh reply without an access token fails like a refused refresh; the old token stays.
    void
    refreshToken(std::function<void()> retry,
                 std::function<void(const QString& reason)> dropped = std::function<void(const QString&)>());
    // The end of the login: requests waiting for a refresh are answered with a failure, and a
    // refresh under way no longer repeats anything. Runs by itself whenever the cache's login
    // changes (logout or a new login); calling it again does no harm.
    void onLogout();

    // True while a refresh request is under way; the number of repeats waiting for it.
    bool isRefreshing() const { return m_refreshing; }
    int pendingRetryCount() const { return m_pendingRetries.size(); }

    HttpActionHooks hooks;

    // Payment, trade and shift operations.
    void v3Micropay(QPointer<PayData> payData, bool isRetry);
    // The websocket client's fallback when the socket fails before a payment is answered.
    void micropayFallback(QPointer<PayData> payData);
    // A discount calculation of member checkout, over the connected socket or posted; answered
    // once through KvUiManage::calculate_coupon_success or calculate_coupon_fail (a network or
    // server error, and a socket lost before the answer, fail).
    void couponStatic(QPointer<PayData> payData);
    void queryTrade(qint64 tradeId, const QString& payType, bool toDetail, bool polling, const QString& uuid);
    void tradeDetail(qint64 tradeId, const QString& loadingText, int mode);
    void v3TradeList(const SearchTrade& search);
    // A refund of trade. answer hears every outcome, a lost or unreadable reply included
    // (RefundOutcome::Unknown, after the request layer's own toast); a refunded trade's voucher is
    // printed before answer runs. trade must stay alive until then.
    void refund(QPointer<TradeData> trade, const QString& refundFee, const QString& remark,
                RefundAnswer answer, int cardCheck, const QString& loadingText);
    void nearbyStatRecord(int codeId);
    // The handover of the shift stat reports. answered runs once its reply has been handled
    // (receipt printed, logout done), whatever the outcome; stat must stay alive until then.
    void printCount(QPointer<SettleResult> stat, std::function<void()> answered = std::function<void()>());
    void printRecordList(const QString& startTime, const QString& endTime, const QVariantList& staffList,
                         int index);
    void staffStat(const QString& startTime, const QString& endTime, const QStringList& staffList);
    void getBroadcast();

    // Login, staff lists and update check.
    void login(const QString& username, const QString& password, const QString& shopId,
               std::function<void(bool)> callback);
    void getLoginCode();
    // One poll of a login QR code. onScanned runs when the service says the code was scanned;
    // isCurrent is asked before a confirmed code completes the login (false: the login is dropped
    // and logged, for a code the window no longer shows); onDone runs last, once, whatever the
    // outcome. Any of them may be empty.
    void queryLoginCode(const QString& codeNum, std::function<void()> onScanned,
                        std::function<bool()> isCurrent = std::function<bool()>(),
                        std::function<void()> onDone = std::function<void()>());
    // A successful login reply: stores it, fetches the lists of the login, hides the current form,
    // runs the post-login initialisation and says "登录成功". A success that arrives while a login
    // exists is ignored and logged (false): the program is never initialised twice.
    bool onLoginSuccess(const QString& data);
    void userList();
    void userCodeList();
    void permissionList();
    void getV3TradeSearchInfo();
    void memberLevelList();
    void getDeskCode();
    // Asks whether the staff member user, with the password typed by the authoriser, holds the
    // permission. The password goes only into the request; the staff record is never written.
    void verifyUserPermission(const QString& permission, std::function<void(bool)> callback,
                              QPointer<UserInfo> user, const QString& password);
    // The update check: asks for the successor of versionCode (-1: this program's version), and
    // of each version found, until there is none, the bound (hooks.updateMaxVersionCode) is
    // reached, a failure, a version code that does not rise, or MAX_UPDATE_CHAIN versions; then
    // hooks.showUpdateCheckResult. Each version found goes to hooks.appendUpdate.
    void checkUpdate(int versionCode);

private:
    // Makes the record of a request that carries one, from the reply's data member (null when
    // the reply has none), on the pool thread; the caller owns it.
    using RecordBinder = std::function<QObject*(const QJsonValue& data)>;
    using BoundCallback = std::function<void(RESPONSE_STATUS, HttpData, QSharedPointer<QObject>)>;

    // One step of the update check; found counts the versions collected so far.
    void checkUpdateStep(int versionCode, int found);
    struct Task {
        QByteArray path;
        QJsonObject body;
        bool log = false;
        bool loading = false;
        HttpCallback callback; // every outcome but a bound record's
        TaskContext context;
        RecordBinder bindRecord;      // set for a request that carries a record
        BoundCallback recordCallback; // its successful outcome, with the record
        bool refreshed = false;       // repeated after a refresh of the token: never refreshed again
        bool retokened = false;       // repeated because a refresh had replaced its token
        // guarded: the request's caller has given up once guard is gone; it is not repeated then
        // (a payment is never sent again with nothing on screen).
        bool guarded = false;
        QPointer<QObject> guard;
    };
    struct PendingRetry {
        std::function<void()> retry;
        std::function<void(const QString& reason)> dropped;
        void drop(const QString& reason) const {
            if (dropped)
                dropped(reason);
        }
    };

    HttpAction();
    void postCouponStatic(QPointer<PayData> payData);
    void postBound(const QByteArray& path, const QJsonObject& body, const QString& loadingText, bool log,
                   RecordBinder bindRecord, BoundCallback callback);
    Task makeTask(const QByteArray& path, const QJsonObject& body, HttpCallback callback, bool log,
                  bool loading) const;
    void start(const Task& task);
    void executePost(const Task& task);
    // GUI thread: a reply with status -1 or -2 for task.
    void onAccessRefused(const Task& task, bool loginExpired, HttpData data);
    // GUI thread: sends task again under the current token, unless its login or caller is gone.
    void repeat(Task task);
    void refreshOnGuiThread(const PendingRetry& request);
    void onRefreshToken(RESPONSE_STATUS status, const HttpData& data, quint64 refreshId);
    void onExpiredLogin();
    static void deliver(const HttpCallback& callback, RESPONSE_STATUS status, const HttpData& data);
    // Binds the record of a successful reply on the pool thread and hands it to the GUI thread.
    static void deliverRecord(const Task& task, const HttpData& data, const QJsonValue& dataMember);
    // Replaces one cached record on success; nothing otherwise.
    void fetchList(const QByteArray& path, void (*replace)(const QString&));

    // GUI thread only.
    bool m_refreshing = false;
    QList<PendingRetry> m_pendingRetries;
    PendingRetry m_refreshRequest; // the request that started the refresh under way
    quint64 m_refreshId = 0;       // the refresh under way; a reply for an older one is ignored
};

template <typename T>
void HttpAction::postForRecord(const QByteArray& path, const QJsonObject& body, const QString& loadingText,
                               RecordCallback<T> callback, bool log) {
    postBound(
        path, body, loadingText, log,
        [](const QJsonValue& data) -> QObject* {
            T* record = new T(nullptr);
            jsonObjectToQObject<T>(data.toObject(), record);
            return record;
        },
        [callback](RESPONSE_STATUS status, HttpData data, QSharedPointer<QObject> record) {
            callback(status, data, qSharedPointerObjectCast<T>(record));
        });
}
