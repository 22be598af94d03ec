#pragma once

#include <QByteArray>
#include <QObject>

// The AES block cipher for the library's own use (not exported). The cipher itself is OpenSSL's;
// its own padding is always off, and the padding chosen here is applied by this class.
class QAESEncryption : public QObject {
    Q_OBJECT
public:
    enum Aes { AES_128, AES_192, AES_256 };
    enum Mode { ECB, CBC, CFB, OFB };
    // ZERO: zero bytes up to the block length (none when the length is already a multiple);
    // PKCS7: n bytes of value n (a whole block when the length is a multiple).
    enum Padding { ZERO, PKCS7 };

    QAESEncryption(Aes level, Mode mode, Padding padding = ZERO);

    // Empty when the key is shorter than the key size (longer keys are cut), when a chained mode
    // gets an initialisation vector shorter than a block, or when the cipher fails.
    QByteArray encode(const QByteArray& plain, const QByteArray& key, const QByteArray& iv = QByteArray());
    // The padding is left in place for ZERO (the caller reads up to what it knows) and removed
    // for PKCS7. Empty also when the input is not whole blocks in ECB or CBC mode.
    QByteArray decode(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv = QByteArray());

    static constexpr int kBlockLength = 16;

private:
    QByteArray run(const QByteArray& input, const QByteArray& key, const QByteArray& iv, bool encrypt) const;
    int keyLength() const;

    Aes m_level;
    Mode m_mode;
    Padding m_padding;
};
