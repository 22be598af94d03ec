#pragma once

#include "SocketActionCode.h"
#include "SocketRequests.h"

#include <QAbstractSocket>
#include <QHash>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class BroadcastListResult;
class HttpResult;
class PayData;
class SocketBaseData;
class SocketResponseData;
class WebSocketConnection;

// Where the websocket client hands what it receives to the parts of the program that act on it.
// Each owner fills its own link once, when the program is assembled, through the link's setter
// on SocketAction; an empty one is logged and skipped.
struct SocketLinks {
    // The payment controller's handling of a payment reply (status, message and the reply's data
    // as JSON text, as a REST reply gives them) for the request it answers. The result lives
    // for the call only.
    std::function<void(HttpResult* result, QPointer<PayData> payData)> micropayResult;
    // The trade logic's handling of a batch of pushed notices (announce, print, remember the
    // ids in the cache's notice table). The batch is deleted when the call returns.
    std::function<void(QPointer<BroadcastListResult> batch)> handleBroadcastList;
    // The logout of the application core; true logs out at once.
    std::function<void(bool confirmed)> logout;
};

// The client of the payment service's secure websocket: the push channel of the program and the
// fast path for payments. Once a cashier is logged in it connects, logs in with the access token,
// sends a "heartbeat" text every minute, and reconnects after a failure: every second for three
// retry cycles, then every 3 s while payment notices are fetched over HTTPS every 30 s. It
// carries payments and member discount calculations for the request layer, and dispatches what
// the service sends: answers, acknowledgements, payment notices and the forced logout.
//
// One instance per process, on the GUI thread; everything here runs there. The service's
// certificate is always verified (system store plus the build's extra CA).
//
// Every request sent ends in exactly one outcome: its own answer (matched by uuid), or, when the
// link fails first, its fallback (also after an acknowledgement: the answer is lost with the link
// and the cashier must check whether the customer was charged). A connection attempt that does
// not finish within the connect time-out is abandoned and retried; while the socket is not
// logged in, payment notices are fetched over HTTPS.
class SocketAction : public QObject {
    Q_OBJECT
public:
    static SocketAction* getInstance();

    // One setter per link: each fills its own link only; an empty function changes nothing.
    void setMicropayResultLink(std::function<void(HttpResult* result, QPointer<PayData> payData)> link);
    void setBroadcastListLink(std::function<void(QPointer<BroadcastListResult> batch)> link);
    void setLogoutLink(std::function<void(bool confirmed)> link);
    // Names of the links called while still empty, in call order (each call is logged as well).
    QStringList unwiredCalls;

    // Opens the socket unless it is connected. An attempt still under way is left to finish; one
    // that runs longer than the connect time-out is abandoned and counts as a failed attempt.
    void connectSocket();
    // Sends the login with the logged-in user's access token; nothing while nobody is logged in.
    void sendLogin();
    // Sends a payment (ACTION_MICROPAY) or a discount calculation (ACTION_COUPON_STATIC) and
    // returns true; false, doing nothing, when the socket is not connected. onNetworkError runs
    // at most once, when the link fails before this request's answer arrived; for a payment only
    // while its record is alive, for a calculation only while it is the newest one.
    bool sendRequest(QPointer<PayData> payData, int action, std::function<void()> onNetworkError);
    // Sends an envelope as a text frame, with a log line when log is true.
    void sendData(SocketBaseData& envelope, bool log);
    // With reconnect true: ends the login and starts (or continues) a retry cycle; keepSocket
    // false also aborts the socket. With reconnect false: the close of the logout, which aborts
    // the socket, forgets the waiting requests (no fallback runs) and stops retrying and polling
    // until the next connectSocket.
    void closeAndReconnect(bool reconnect, bool keepSocket);
    void stopPollTimer();
    // The proxy of the socket, used from its next open.
    void setProxy(const QNetworkProxy& proxy);
    QNetworkProxy proxy() const { return m_proxy; }

    // The service has accepted the login on the current connection.
    bool isLogin = false;

    // Read-only views of the retry state.
    int reconnectCount() const { return m_reconnectCount; }
    bool isTimedReconnect() const { return m_isTimedReconnect; }
    QAbstractSocket::SocketState socketState() const;
    bool isPolling() const { return m_pollTimer.isActive(); }
    int waitingRequests() const { return m_requests.size(); }

public slots:
    void onClientConnected();
    void onClientDisconnected();
    void onClientMessageReceived(const QString& message);
    void stateChanged(QAbstractSocket::SocketState state);
    void error(QAbstractSocket::SocketError code);
    void sendHeart();

private:
    void recordUnwired(const char* name);
    SocketAction();
    ~SocketAction() override;

    void onReconnectTick();
    void onConnectTimeout();
    void startPolling();
    void onPollTick();
    void onSweepTick();
    // A link that ended: one retry cycle per connection attempt, and the fallback of an
    // unanswered request.
    void onLinkLost();
    // The link ended: every waiting request gets its fallback, once.
    void failWaitingRequests();
    void logResponse(const QString& uuid, const QString& message) const;
    // The answer to a request that the service refused with an error code: the payment or the
    // calculation learns it failed.
    void answerRefusedRequest(const SocketResponseData& response);
    void deliverPayment(HttpResult* result, QPointer<PayData> payData);
    void handleMicropay(const SocketResponseData& response);
    void handleCouponStatic(const SocketResponseData& response);
    void handleBroadcast(const SocketResponseData& response);
    void handleKicked(const SocketResponseData& response);

    // The websocket (WebSocketConnection picks the backend), and the proxy of its next open.
    std::unique_ptr<WebSocketConnection> m_socket;
    QNetworkProxy m_proxy;
    SocketRequests m_requests;
    bool m_isTimedReconnect = false;
    int m_reconnectCount = 0;
    int m_heartCount = 0;
    // Token refreshes started by a refused socket login since the last accepted one: one only.
    int m_loginRefreshes = 0;
    // A cashier's login wants the socket open: set by connectSocket, cleared by the logout's close.
    bool m_wantConnected = false;
    // The failure of the current connection attempt has started its retry cycle already.
    bool m_failureHandled = false;
    QTimer m_connectTimer; // single shot: abandons an attempt that does not finish
    QTimer m_heartTimer;
    QTimer m_reconnectTimer;
    QTimer m_pollTimer;
    QTimer m_sweepTimer;
    SocketLinks m_links;
};
