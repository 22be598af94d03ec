#pragma once

#include "model/HttpData.h"

#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the request layer does with the outcome of one transfer.
struct ReplyOutcome {
    enum Action {
        Deliver,      // call the callback with status and data; a toast first when toast is set
        RefreshToken, // the access token expired (-1): refresh, then repeat the request
        ExpiredLogin, // the login ended (-2): tell the cashier and log out, then deliver
    };
    Action action = Deliver;
    RESPONSE_STATUS status = RESPONSE_FAIL;
    HttpData data;
    bool toast = false; // show data.message as a toast before the delivery
};

// Classifies a transfer: libcurl's result code and the reply text. A status the service does not
// define for replies (neither 1, 0, -1, -2, -4 nor -6) is delivered as a refusal, so that its
// caller still gets an answer; an expired login is delivered as a refusal after the logout.
// A status member that is not a whole number within int range (true, "1", 0.6, 2^32+1, null) makes
// the reply unreadable, like invalid JSON: a reply whose status cannot be read is never a success.
class ReplyClassifier {
public:
    static const QString SERVER_ERROR_MESSAGE;  // "服务器出错，请通知技术人员"
    static const QString EXPIRED_LOGIN_MESSAGE; // "登陆信息过期，请重新登陆"
    // "%1": a status the service does not define, when the reply carries no message.
    static const QString UNKNOWN_STATUS_MESSAGE;

    // dataMember, when given, receives the reply's data member (null when it has none) and the
    // outcome's data.data stays empty: the caller binds the member itself. A transfer that ended
    // because the reply exceeded CurlHelper's cap is a server error.
    static ReplyOutcome classify(int curlCode, const QString& reply, QJsonValue* dataMember = nullptr);
    // The service's status member as the binding read it: true with *status set when value is
    // invalid (the member is absent: 0) or a number with a whole value within int range; false
    // for anything else (a boolean, a text, null, a fraction, a number beyond int).
    static bool readStatus(const QVariant& value, int* status);
    // The same for a reply held as a variant map (the websocket's answers).
    static bool readStatus(const QVariantMap& reply, int* status);
    // "网络异常：" and libcurl's text for the code.
    static QString networkErrorMessage(int curlCode);
};
