#include "ReplyClassifier.h"

#include "CurlHelper.h"
#include "JsonBinding.h"
#include "model/HttpResult.h"

#include <QJsonDocument>
#include <QJsonObject>

const QString ReplyClassifier::SERVER_ERROR_MESSAGE = QStringLiteral("服务器出错，请通知技术人员");
const QString ReplyClassifier::EXPIRED_LOGIN_MESSAGE = QStringLiteral("登陆信息过期，请重新登陆");
const QString ReplyClassifier::UNKNOWN_STATUS_MESSAGE = QStringLiteral("服务器返回了无法识别的状态：%1");

QString ReplyClassifier::networkErrorMessage(int curlCode) {
    return QStringLiteral("网络异常：") + CurlHelper::errorText(curlCode);
}

ReplyOutcome ReplyClassifier::classify(int curlCode, const QString& reply, QJsonValue* dataMember) {
    ReplyOutcome outcome;
    if (curlCode != 0 && curlCode != CURLE_FILESIZE_EXCEEDED) {
        outcome.status = RESPONSE_NETWORK_ERROR;
        outcome.data.message = networkErrorMessage(curlCode);
        outcome.toast = true;
        return outcome;
    }
    QJsonParseError error;
    const QJsonDocument document = curlCode == 0 && !reply.isEmpty() && !reply.startsWith(QLatin1Char('<'))
                                       ? QJsonDocument::fromJson(reply.toUtf8(), &error)
                                       : QJsonDocument();
    if (document.isNull()) {
        outcome.status = RESPONSE_SERVER_ERROR;
        outcome.data.message = SERVER_ERROR_MESSAGE;
        outcome.toast = true;
        return outcome;
    }
    QJsonObject object = document.object();
    if (dataMember) {
        *dataMember = object.value(QStringLiteral("data"));
        if (dataMember->isUndefined())
            *dataMember = QJsonValue();
        object.remove(QStringLiteral("data"));
    }
    HttpResult result;
    jsonObjectToQObject<HttpResult>(object, &result);
    outcome.data = result.toHttpData();
    switch (result.status()) {
    case 1:
    case -4:
    case -6:
        outcome.status = RESPONSE_SUCCESS;
        break;
    case 0:
        outcome.status = RESPONSE_FAIL;
        break;
    case -1:
        outcome.action = ReplyOutcome::RefreshToken;
        break;
    case -2:
        outcome.action = ReplyOutcome::ExpiredLogin;
        outcome.data.message = EXPIRED_LOGIN_MESSAGE;
        break;
    default:
        if (outcome.data.message.isEmpty())
            outcome.data.message = UNKNOWN_STATUS_MESSAGE.arg(result.status());
        break;
    }
    return outcome;
}
