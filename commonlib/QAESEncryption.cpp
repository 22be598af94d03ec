#include "QAESEncryption.h"

#include <openssl/evp.h>

#include <memory>

namespace {

const EVP_CIPHER* cipherFor(QAESEncryption::Aes level, QAESEncryption::Mode mode) {
    static const EVP_CIPHER* (*const table[3][4])() = {
        {EVP_aes_128_ecb, EVP_aes_128_cbc, EVP_aes_128_cfb128, EVP_aes_128_ofb},
        {EVP_aes_192_ecb, EVP_aes_192_cbc, EVP_aes_192_cfb128, EVP_aes_192_ofb},
        {EVP_aes_256_ecb, EVP_aes_256_cbc, EVP_aes_256_cfb128, EVP_aes_256_ofb},
    };
    return table[level][mode]();
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

QAESEncryption::QAESEncryption(Aes level, Mode mode, Padding padding)
    : m_level(level), m_mode(mode), m_padding(padding) {}

int QAESEncryption::keyLength() const {
    switch (m_level) {
    case AES_192:
        return 24;
    case AES_256:
        return 32;
    case AES_128:
        break;
    }
    return 16;
}

QByteArray QAESEncryption::encode(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
    QByteArray padded = plain;
    if (m_padding == PKCS7) {
        const int count = kBlockLength - plain.size() % kBlockLength;
        padded.append(QByteArray(count, static_cast<char>(count)));
    } else if (plain.size() % kBlockLength != 0) {
        padded.append(QByteArray(kBlockLength - plain.size() % kBlockLength, '\0'));
    }
    return run(padded, key, iv, true);
}

QByteArray QAESEncryption::decode(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv) {
    if ((m_mode == ECB || m_mode == CBC) && cipher.size() % kBlockLength != 0)
        return QByteArray();
    QByteArray plain = run(cipher, key, iv, false);
    if (m_padding == PKCS7 && !plain.isEmpty()) {
        const int count = static_cast<unsigned char>(plain.back());
        if (count < 1 || count > kBlockLength || count > plain.size())
            return QByteArray();
        plain.chop(count);
    }
    return plain;
}

QByteArray QAESEncryption::run(const QByteArray& input, const QByteArray& key, const QByteArray& iv,
                               bool encrypt) const {
    if (key.size() < keyLength())
        return QByteArray();
    if (m_mode != ECB && iv.size() < kBlockLength)
        return QByteArray();
    if (input.isEmpty())
        return QByteArray();

    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        return QByteArray();
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = m_mode == ECB ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(context.get(), cipherFor(m_level, m_mode), nullptr, keyBytes, ivBytes,
                          encrypt ? 1 : 0) != 1)
        return QByteArray();
    EVP_CIPHER_CTX_set_padding(context.get(), 0);

    QByteArray output(input.size() + kBlockLength, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()), input.size()) != 1)
        return QByteArray();
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return QByteArray();
    output.resize(written + last);
    return output;
}
