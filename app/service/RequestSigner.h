#pragma once

#include "model/GlobalConst.h"

#include <QByteArray>

class CurlHeaderList;

// The signature of one service request: fresh nonce, time stamp and request id, and the upper-case
// MD5 of the signed text built from them, the access token, the client's constants, the body and
// the signing key. The headers carry exactly the values that were signed.
struct SignedRequest {
    QByteArray token;
    QByteArray appVersion;
    QByteArray lang;
    QByteArray nonceStr;
    QByteArray timestamp;
    QByteArray uuid;
    QByteArray signedText;
    QByteArray sign;

    // Signs bodyText (the compact JSON text) under token (empty when nobody is logged in) with
    // new nonceStr, timestamp and uuid.
    static SignedRequest make(const QByteArray& bodyText, const QByteArray& token);
    // The same with given values and signing key, for checks against a known signature.
    static SignedRequest make(const QByteArray& bodyText, const QByteArray& token, const QByteArray& nonceStr,
                              const QByteArray& timestamp, const QByteArray& uuid,
                              const QByteArray& signKey = GlobalConst::SIGN_KEY);

    // Appends the twelve request headers in their order. False when one could not be added.
    bool appendHeaders(CurlHeaderList* headers) const;
};
