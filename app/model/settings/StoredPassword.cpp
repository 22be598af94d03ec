#include "StoredPassword.h"

#include "EncryptUtil.h"
#include "model/GlobalConst.h"

#include <QByteArray>

namespace StoredPassword {

namespace {

QString aesKey() {
    return QString::fromLatin1(GlobalConst::AES_KEY);
}

bool looksLikeAesText(const QString& stored) {
    const QByteArray text = stored.toLatin1();
    if (text.isEmpty() || QString::fromLatin1(text) != stored)
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0)
        return false;
    return decoded.decoded.toBase64() == text;
}

} // namespace

QString encode(const QString& plain) {
    if (plain.isEmpty())
        return QString();
    return EncryptUtil::AesEncode(aesKey(), plain);
}

QString decode(const QString& stored) {
    if (!looksLikeAesText(stored))
        return stored;
    const QString plain = EncryptUtil::AesDecode(aesKey(), stored);
    return plain.isEmpty() ? stored : plain;
}

} // namespace StoredPassword
