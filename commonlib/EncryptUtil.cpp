#include "EncryptUtil.h"

#include "QAESEncryption.h"

#include <QCryptographicHash>

QByteArray EncryptUtil::getMd5Code(QByteArray data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

QString EncryptUtil::AesEncode(QString key, QString plainText) {
    QAESEncryption cipher(QAESEncryption::AES_128, QAESEncryption::ECB, QAESEncryption::ZERO);
    const QByteArray encrypted = cipher.encode(plainText.toLatin1(), key.toUtf8());
    return QString::fromLatin1(encrypted.toBase64());
}

QString EncryptUtil::AesDecode(QString key, QString cipherText) {
    QAESEncryption cipher(QAESEncryption::AES_128, QAESEncryption::ECB, QAESEncryption::ZERO);
    const QByteArray decrypted = cipher.decode(QByteArray::fromBase64(cipherText.toLatin1()), key.toUtf8());
    const int zero = decrypted.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? decrypted : decrypted.left(zero));
}
