#include "CheckRequest.h"

#include "UpdateUtil.h"

#include <QJsonDocument>

namespace updater {

const QByteArray CheckRequest::APP_TYPE = QByteArrayLiteral("pc");
const QByteArray CheckRequest::APP_VERSION = QByteArrayLiteral("3.0.0");
const QByteArray CheckRequest::LANG = QByteArrayLiteral("zh-cn");

CheckRequest CheckRequest::make(const QJsonObject& body, const QByteArray& signKey) {
    return make(body, signKey, RandomUtil::getRandomString(16),
                QByteArray::number(DateTimeUtil::getunixtime()), RandomUtil::getUUid());
}

CheckRequest CheckRequest::make(const QJsonObject& body, const QByteArray& signKey,
                                const QByteArray& nonceStr, const QByteArray& timestamp,
                                const QByteArray& uuid) {
    CheckRequest request;
    // QJsonObject keeps its keys sorted, so the compact text lists them alphabetically.
    request.bodyText = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.nonceStr = nonceStr;
    request.timestamp = timestamp;
    request.uuid = uuid;
    request.signedText = "accessToken=&appType=" + APP_TYPE + "&appVersion=" + APP_VERSION + "&lang=" + LANG +
                         "&nonceStr=" + nonceStr + "&timestamp=" + timestamp + "&uuid=" + uuid +
                         "&body=" + request.bodyText + "&key=" + signKey;
    request.sign = EncryptUtil::getMd5Code(request.signedText).toUpper();
    return request;
}

QList<QPair<QByteArray, QByteArray>> CheckRequest::headers() const {
    return {{"accessToken", ""},
            {"appType", APP_TYPE},
            {"appVersion", APP_VERSION},
            {"lang", LANG},
            {"nonceStr", nonceStr},
            {"timestamp", timestamp},
            {"uuid", uuid},
            {"sign", sign},
            {"body", bodyText},
            {"isCamel", "1"},
            {"user-agent", APP_TYPE + "+" + APP_VERSION}};
}

} // namespace updater
