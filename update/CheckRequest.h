#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

namespace updater {

// One signed check-update request: the body as compact JSON text with its keys in alphabetical
// order, and the headers signed over it with Update's fixed client values (appType "pc",
// appVersion "3.0.0", no access token) and the build's signing key.
struct CheckRequest {
    static const QByteArray APP_TYPE;    // "pc"
    static const QByteArray APP_VERSION; // "3.0.0"
    static const QByteArray LANG;        // "zh-cn"

    QByteArray bodyText;
    QByteArray nonceStr;
    QByteArray timestamp;
    QByteArray uuid;
    QByteArray signedText;
    QByteArray sign; // upper-case MD5 of signedText

    // Signs body with fresh nonceStr, timestamp and uuid.
    static CheckRequest make(const QJsonObject& body, const QByteArray& signKey);
    // The same with given values, for checks against a known signature.
    static CheckRequest make(const QJsonObject& body, const QByteArray& signKey, const QByteArray& nonceStr,
                             const QByteArray& timestamp, const QByteArray& uuid);

    // The raw headers in the order they are sent: accessToken, appType, appVersion, lang,
    // nonceStr, timestamp, uuid, sign, body, isCamel, user-agent.
    QList<QPair<QByteArray, QByteArray>> headers() const;
};

} // namespace updater
