#include "RequestSigner.h"

#include "CurlHeaderList.h"

#include "model/GlobalConst.h"

#include "DateTimeUtil.h"
#include "EncryptUtil.h"
#include "RandomUtil.h"

SignedRequest SignedRequest::make(const QByteArray& bodyText, const QByteArray& token) {
    return make(bodyText, token, RandomUtil::getRandomString(16),
                QByteArray::number(DateTimeUtil::getunixtime()), RandomUtil::getUUid());
}

SignedRequest SignedRequest::make(const QByteArray& bodyText, const QByteArray& token,
                                  const QByteArray& nonceStr, const QByteArray& timestamp,
                                  const QByteArray& uuid, const QByteArray& signKey) {
    SignedRequest request;
    request.token = token;
    request.appVersion = GlobalConst::VERSION_NAME;
    request.lang = QByteArrayLiteral("zh-cn");
    request.nonceStr = nonceStr;
    request.timestamp = timestamp;
    request.uuid = uuid;
    request.signedText = "accessToken=" + token + "&appType=" + GlobalConst::APP_TYPE +
                         "&appVersion=" + request.appVersion + "&lang=" + request.lang +
                         "&nonceStr=" + nonceStr + "&timestamp=" + timestamp + "&uuid=" + uuid +
                         "&body=" + bodyText + "&key=" + signKey;
    request.sign = EncryptUtil::getMd5Code(request.signedText).toUpper();
    return request;
}

bool SignedRequest::appendHeaders(CurlHeaderList* headers) const {
    const QByteArray userAgent =
        QStringLiteral("%1+%2")
            .arg(QString::fromLatin1(GlobalConst::APP_TYPE), QString::fromLatin1(appVersion))
            .toLatin1();
    return headers->append("Connection", "keep-alive") &&
           headers->append("Content-Type", "application/x-www-form-urlencoded") &&
           headers->append("accessToken", token) && headers->append("appType", GlobalConst::APP_TYPE) &&
           headers->append("appVersion", appVersion) && headers->append("lang", lang) &&
           headers->append("nonceStr", nonceStr) && headers->append("timestamp", timestamp) &&
           headers->append("uuid", uuid) && headers->append("sign", sign) &&
           headers->append("isCamel", "1") && headers->append("user-agent", userAgent);
}
