// MD5 and AES text encryption. The expected cipher texts were made with another AES
// implementation (the openssl command line, aes-128-ecb without padding on zero-padded input).
#include "EncryptUtil.h"

#include <QThread>
#include <QtTest>

namespace {
const QString kKey = QStringLiteral("Hq7TmWe2RbNc4KsP");
}

class TestEncrypt : public QObject {
    Q_OBJECT
private slots:
    void md5Vectors_data();
    void md5Vectors();
    void aesKnownAnswers_data();
    void aesKnownAnswers();
    void aesBlockStandardVector();
    void roundTrip_data();
    void roundTrip();
    void decodeOfForeignInput_data();
    void decodeOfForeignInput();
    void shortKeyGivesNothing();
    void onlyFirst16KeyBytesCount();
    void callableFromManyThreads();
};

void TestEncrypt::md5Vectors_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("digest");
    // RFC 1321, appendix A.5.
    QTest::newRow("empty") << QByteArray("") << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest")
                                    << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("alphanumeric") << QByteArray(
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                  << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    QTest::newRow("digits x8")
        << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
        << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
}

void TestEncrypt::md5Vectors() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, digest);
    const QByteArray result = EncryptUtil::getMd5Code(data);
    QCOMPARE(result, digest);
    QVERIFY(
        QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(result)).hasMatch());
}

void TestEncrypt::aesKnownAnswers_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("one block, no padding")
        << QStringLiteral("1234567890abcdef") << QStringLiteral("ItB67h4warCsNARFzR3y1A==")
        << QStringLiteral("1234567890abcdef");
    QTest::newRow("17 characters, two blocks")
        << QStringLiteral("1234567890abcdefg")
        << QStringLiteral("ItB67h4warCsNARFzR3y1IXILPzJXmHY3JJMK1xJSZU=")
        << QStringLiteral("1234567890abcdefg");
    QTest::newRow("short, zero padded")
        << QStringLiteral("abc") << QStringLiteral("uAdehs3BFQbo94OxxAwLBw==") << QStringLiteral("abc");
    QTest::newRow("latin-1 letter") << QStringLiteral("café") << QStringLiteral("wSNhIWQtuqMm1taE+Fr0lw==")
                                    << QStringLiteral("café");
    QTest::newRow("log line") << QStringLiteral("HTTP:UUID=1;POST_DATA=x")
                              << QStringLiteral("IQzj4761IQA41zJSmIJ7mvK08Xz/9lUkbmYMXcQ107E=")
                              << QStringLiteral("HTTP:UUID=1;POST_DATA=x");
    // Characters outside Latin-1 are stored as "?": the cipher text is that of "??abc".
    QTest::newRow("chinese becomes ?")
        << QStringLiteral("密码abc") << QStringLiteral("nXBOaBB07PqWvJ6WNTsVtA==") << QStringLiteral("??abc");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestEncrypt::aesKnownAnswers() {
    QFETCH(QString, plain);
    QFETCH(QString, cipher);
    QFETCH(QString, decoded);
    QCOMPARE(EncryptUtil::AesEncode(kKey, plain), cipher);
    QCOMPARE(EncryptUtil::AesDecode(kKey, cipher), decoded);
}

void TestEncrypt::aesBlockStandardVector() {
    // FIPS 197, appendix C.1: key 00..0f, plain text 00112233..ff.
    QString key;
    for (int i = 0; i < 16; ++i)
        key.append(QChar(i));
    const QByteArray plainBytes = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QString cipher =
        EncryptUtil::AesEncode(key, QString::fromLatin1(plainBytes.constData(), plainBytes.size()));
    QCOMPARE(QByteArray::fromBase64(cipher.toLatin1()).toHex(),
             QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
    // The plain text starts with a zero byte: decoding reads up to it and gives nothing.
    QCOMPARE(EncryptUtil::AesDecode(key, cipher), QString());
}

void TestEncrypt::roundTrip_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("expected");
    QTest::newRow("password") << QStringLiteral("p@ss word!") << QStringLiteral("p@ss word!");
    QTest::newRow("32 characters") << QStringLiteral("0123456789abcdef0123456789ABCDEF")
                                   << QStringLiteral("0123456789abcdef0123456789ABCDEF");
    QTest::newRow("json body")
        << QStringLiteral("/api/Pay/v3Micropay:{\"amount\":\"12.50\",\"name\":\"\\u6536\"}")
        << QStringLiteral("/api/Pay/v3Micropay:{\"amount\":\"12.50\",\"name\":\"\\u6536\"}");
    QTest::newRow("all latin-1 letters") << QStringLiteral("ÀÉÎõüÿ¿ß") << QStringLiteral("ÀÉÎõüÿ¿ß");
    QTest::newRow("chinese password") << QStringLiteral("收款123") << QStringLiteral("??123");
    QTest::newRow("text after a zero is lost") << QString::fromLatin1("ab\0cd", 5) << QStringLiteral("ab");
}

void TestEncrypt::roundTrip() {
    QFETCH(QString, plain);
    QFETCH(QString, expected);
    const QString cipher = EncryptUtil::AesEncode(kKey, plain);
    QCOMPARE(cipher.size() % 4, 0);
    QCOMPARE(QByteArray::fromBase64(cipher.toLatin1()).size() % 16, 0);
    QCOMPARE(EncryptUtil::AesDecode(kKey, cipher), expected);
}

void TestEncrypt::decodeOfForeignInput_data() {
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("not whole blocks") << QStringLiteral("YWJj") << QString();
    QTest::newRow("empty") << QString() << QString();
    // Characters outside the Base64 alphabet are skipped.
    QTest::newRow("line breaks inside")
        << QStringLiteral("uAdehs3BFQ\nbo94Oxx\r\nAwLBw==") << QStringLiteral("abc");
}

void TestEncrypt::decodeOfForeignInput() {
    QFETCH(QString, cipher);
    QFETCH(QString, decoded);
    QCOMPARE(EncryptUtil::AesDecode(kKey, cipher), decoded);
}

void TestEncrypt::shortKeyGivesNothing() {
    QCOMPARE(EncryptUtil::AesEncode(QStringLiteral("short"), QStringLiteral("secret")), QString());
    QCOMPARE(EncryptUtil::AesDecode(QStringLiteral("short"), QStringLiteral("uAdehs3BFQbo94OxxAwLBw==")),
             QString());
}

void TestEncrypt::onlyFirst16KeyBytesCount() {
    QCOMPARE(EncryptUtil::AesEncode(kKey + QStringLiteral("extra"), QStringLiteral("abc")),
             QStringLiteral("uAdehs3BFQbo94OxxAwLBw=="));
}

void TestEncrypt::callableFromManyThreads() {
    QList<QThread*> threads;
    QAtomicInt failures;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([&failures, t] {
            for (int i = 0; i < 200; ++i) {
                const QString plain = QStringLiteral("thread %1 line %2").arg(t).arg(i);
                if (EncryptUtil::AesDecode(kKey, EncryptUtil::AesEncode(kKey, plain)) != plain)
                    failures.ref();
                if (EncryptUtil::getMd5Code("abc") != "900150983cd24fb0d6963f7d28e17f72")
                    failures.ref();
            }
        });
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    QCOMPARE(failures.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(TestEncrypt)
#include "tst_encrypt.moc"
