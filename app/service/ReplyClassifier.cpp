#include "ReplyClassifier.h"

#include "model/JsonBinding.h"

#include "CurlHelper.h"
#include "model/HttpResult.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <climits>
#include <cmath>

namespace {

// A reply as the binding reads it, with the status member kept as it came (a number, a boolean,
// a text, null; invalid when absent), so that only a readable status reaches an HttpResult.
class ReplyProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant status READ status WRITE setStatus)
    Q_PROPERTY(QString message READ message WRITE setMessage)
    Q_PROPERTY(QString data READ data WRITE setData)

public:
    QVariant status() const { return m_status; }
    void setStatus(const QVariant& value) { m_status = value; }
    QString message() const { return m_message; }
    void setMessage(const QString& value) { m_message = value; }
    QString data() const { return m_data; }
    void setData(const QString& value) { m_data = value; }

private:
    QVariant m_status;
    QString m_message;
    QString m_data;
};

} // namespace

const QString ReplyClassifier::SERVER_ERROR_MESSAGE = QStringLiteral("服务器出错，请通知技术人员");
const QString ReplyClassifier::EXPIRED_LOGIN_MESSAGE = QStringLiteral("登陆信息过期，请重新登陆");
const QString ReplyClassifier::UNKNOWN_STATUS_MESSAGE = QStringLiteral("服务器返回了无法识别的状态：%1");

bool ReplyClassifier::readStatus(const QVariant& value, int* status) {
    if (!value.isValid()) {
        *status = 0;
        return true;
    }
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        break;
    default:
        return false;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < INT_MIN || number > INT_MAX)
        return false;
    *status = static_cast<int>(number);
    return true;
}

bool ReplyClassifier::readStatus(const QVariantMap& reply, int* status) {
    const auto it = reply.constFind(QStringLiteral("status"));
    if (it == reply.constEnd())
        return readStatus(QVariant(), status);
    // A JSON null arrives as an invalid or a null-pointer variant: present, and not a number.
    return it->isValid() && readStatus(*it, status);
}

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
    QJsonObject object = document.object();
    if (dataMember) {
        *dataMember = object.value(QStringLiteral("data"));
        if (dataMember->isUndefined())
            *dataMember = QJsonValue();
        object.remove(QStringLiteral("data"));
    }
    ReplyProbe probe;
    jsonObjectToQObject<ReplyProbe>(object, &probe);
    int status = 0;
    if (document.isNull() || !readStatus(probe.status(), &status)) {
        outcome.status = RESPONSE_SERVER_ERROR;
        outcome.data.message = SERVER_ERROR_MESSAGE;
        outcome.toast = true;
        return outcome;
    }
    HttpResult result;
    result.setStatus(status);
    result.setMessage(probe.message());
    result.setData(probe.data());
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

#include "ReplyClassifier.moc"
