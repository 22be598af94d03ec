#pragma once

#include "HttpData.h"

#include <QJsonValue>
#include <QString>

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
    // "网络异常：" and libcurl's text for the code.
    static QString networkErrorMessage(int curlCode);
};
