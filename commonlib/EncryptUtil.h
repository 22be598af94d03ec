#pragma once

#include "kvcommonlib_global.h"

#include <QByteArray>
#include <QString>

// MD5 digests and the reversible text encryption of stored passwords and logged bodies:
// AES-128 in ECB mode, zero padding, Base64 text. The key always comes from the caller.
//
// The plain text travels as Latin-1 bytes, the format the stored files and uploaded logs use:
// a character outside Latin-1 (Chinese text, for example) is stored as "?" and comes back so,
// and a text with a zero character comes back cut before it.
class KVCOMMONLIB_EXPORT EncryptUtil {
public:
    // The MD5 digest of the bytes as 32 lower-case hex digits.
    static QByteArray getMd5Code(QByteArray data);
    // Base64 of the AES-128 ECB encryption of the zero-padded Latin-1 bytes of plainText under
    // the first 16 UTF-8 bytes of key. Empty for an empty text, and for a key shorter than 16
    // bytes.
    static QString AesEncode(QString key, QString plainText);
    // The reverse: the Latin-1 text up to the first zero byte of the decryption. Empty for a key
    // shorter than 16 bytes and for a cipher text that is not whole 16-byte blocks.
    static QString AesDecode(QString key, QString cipherText);
};
