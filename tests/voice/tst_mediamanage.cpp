#include "AppPaths.h"
#include "FakeMediaBackend.h"
#include "checkout/MediaManage.h"
#include "media/MediaPlayer.h"

#include <QFile>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

const QStringList kUnits = {QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千"),
                            QStringLiteral("万"), QStringLiteral("亿")};

// Clip names written as one space-separated string, as a person would read them out.
QList<QUrl> clips(const QString& names) {
    QList<QUrl> urls;
    const QStringList parts = names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& name : parts)
        urls << MediaPlayer::clipUrl(name);
    return urls;
}

quint32 u32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 u16At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// Empty when the file is a whole PCM wav file with sound in it, else what is wrong with it.
QString wavProblem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return QStringLiteral("no RIFF/WAVE header");
    if (u32At(bytes, 4) != quint32(bytes.size() - 8))
        return QStringLiteral("RIFF size does not match the file");
    bool pcm = false;
    quint32 dataSize = 0;
    for (int at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32At(bytes, at + 4);
        if (size > quint32(bytes.size() - at - 8))
            return QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
        if (id == "fmt " && size >= 16)
            pcm = u16At(bytes, at + 8) == 1 && u16At(bytes, at + 10) >= 1 && u32At(bytes, at + 12) > 0 &&
                  u16At(bytes, at + 22) == 16;
        if (id == "data")
            dataSize = size;
        at += 8 + int(size) + int(size & 1);
    }
    if (!pcm)
        return QStringLiteral("no 16-bit PCM format chunk");
    if (dataSize == 0)
        return QStringLiteral("empty data chunk");
    return QString();
}

} // namespace

class TestMediaManage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readings_data();
    void readings();
    void unitsByPlace();
    void announcements_data();
    void announcements();
    void emptyTextCallsNoPlayer();
    void everyClipIsAWavBesideTheProgram();

private:
    FakeMediaBackend* m_fake = nullptr;
    QStringList m_errors;
};

void TestMediaManage::init() {
    // Read-only use of the built program folder: the clips the build copied there are played.
    AppPaths::setBaseDir(QStringLiteral(PELTO_PROGRAM_DIR));
    auto fake = std::make_unique<FakeMediaBackend>();
    m_fake = fake.get();
    MediaPlayer::getInstance()->setBackend(std::move(fake));
    m_errors.clear();
    MediaPlayer::getInstance()->errorCallback = [this](QString text) { m_errors << text; };
}

void TestMediaManage::cleanup() {
    MediaPlayer::getInstance()->errorCallback = nullptr;
    MediaPlayer::getInstance()->setBackend(std::make_unique<FakeMediaBackend>());
    m_fake = nullptr;
    AppPaths::setBaseDir(QString());
}

void TestMediaManage::readings_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("clipNames");

    const char* const rows[][3] = {
        {"0.05", "零点零五", "零 点 零 五"},
        {"0.00", "零", "零"},
        {"0.50", "零点五", "零 点 五"},
        {"10.00", "十", "十"},
        {"10", "十", "十"},
        {"12.00", "十二", "十 二"},
        {"20.10", "二十点一", "二 十 点 一"},
        {"100.50", "一百点五", "一 百 点 五"},
        {"105.00", "一百零五", "一 百 零 五"},
        {"110.00", "一百一十", "一 百 一 十"},
        {"1001.00", "一千零一", "一 千 零 一"},
        {"1010.00", "一千零一十", "一 千 零 一 十"},
        {"10001.00", "一万零一", "一 万 零 一"},
        {"10010.01", "一万零一十点零一", "一 万 零 一 十 点 零 一"},
        {"99999.99", "九万九千九百九十九点九九", "九 万 九 千 九 百 九 十 九 点 九 九"},
        {"100000.00", "十万", "十 万"},
        {"1000000.00", "一百万", "一 百 万"},
        {"1000001.00", "一百万零一", "一 百 万 零 一"},
        {"100010000.00", "一亿零一万", "一 零 一 万"},
        {"12.345", "十二点三四五", "十 二 点 三 四 五"},
        {"0.001", "零", "零"},
        // Beyond the callers' two-decimal amounts: a zero run across 万 and 亿, the second cycle of
        // units, leading zeros, separators, signs and odd fractions.
        {"100000000.00", "一亿", "一"},
        {"1000000000000.00", "一万亿", "一 万"},
        {"10000000000000000", "一亿亿", "一"},
        {"007.00", "七", "七"},
        {"1,000.00", "一千", "一 千"},
        {"-5.00", "五", "五"},
        {".50", "点五", "点 五"},
        {"3.5x", "三点五", "三 点 五"},
        {"", "", ""},
    };
    for (const auto& row : rows) {
        QTest::newRow(row[0][0] ? row[0] : "empty")
            << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
    }
}

void TestMediaManage::readings() {
    QFETCH(QString, amount);
    QFETCH(QString, reading);
    QFETCH(QString, clipNames);
    QCOMPARE(MediaManage::amountToChinese(amount), reading);
    QCOMPARE(MediaManage::readingToClips(reading), clips(clipNames));
}

void TestMediaManage::unitsByPlace() {
    const QStringList expected = {"",   "十", "百", "千", "万", "十", "百", "千", "亿",
                                  "十", "百", "千", "万", "十", "百", "千", "亿", "十"};
    for (int place = 0; place < expected.size(); ++place)
        QCOMPARE(MediaManage::unitForPlace(short(place), kUnits), expected.at(place));
    QCOMPARE(MediaManage::unitForPlace(4, {}), QString()); // no unit list: no unit, no crash
}

void TestMediaManage::announcements_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("clipNames");

    QTest::newRow("payment") << "微信收款100.50元" << 1 << "微信 收款 一 百 点 五 元";
    QTest::newRow("discount") << "支付宝收款12.00元优惠3.50元" << 1
                              << "支付宝 收款 十 二 元 优惠 三 点 五 元";
    QTest::newRow("recharge success") << "会员钱包充值成功" << 1 << "会员钱包 充值 成功";
    QTest::newRow("tender clip named otherwise") << "和包收款0.01元" << 1 << "和包支付 收款 零 点 零 一 元";
    QTest::newRow("unknown tender") << "数字钱包收款8.00元" << 1 << "收款 八 元";
    QTest::newRow("said twice") << "现金支付收款5.00元" << 2 << "现金 收款 五 元 现金 收款 五 元";
    QTest::newRow("recharge amount") << "银联钱包充值50.00元" << 1 << "银联钱包 充值 五 十 元";
    QTest::newRow("pay and recharge words") << "银行卡收款充值10.00元" << 1 << "银行卡 收款 充值 十 元";
    // Trades of other modules (gas and the like) carry neither action word: the amount starts at
    // the first digit after the tender.
    QTest::newRow("gas") << "微信支付12.00元" << 1 << "微信 十 二 元";
    QTest::newRow("gas discount") << "银联扫码200.00元优惠3.05元" << 1
                                  << "银联扫码 二 百 元 优惠 三 点 零 五 元";
    QTest::newRow("gas unknown tender") << "加油卡88.80元" << 1 << "八 十 八 点 八 元";
    QTest::newRow("gas success") << "现金支付成功" << 1 << "现金 成功";
}

void TestMediaManage::announcements() {
    QFETCH(QString, text);
    QFETCH(int, times);
    QFETCH(QString, clipNames);
    const QList<QUrl> expected = clips(clipNames);

    QCOMPARE(MediaManage::clipsOf(text), expected.mid(0, expected.size() / times));
    MediaManage::play(text, times);
    QCOMPARE(m_fake->list, expected);
    m_fake->finishAll();
    QCOMPARE(m_fake->started, expected); // every clip is there beside the program and plays
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

void TestMediaManage::emptyTextCallsNoPlayer() {
    MediaManage::play(QString(), 1);
    QVERIFY(m_fake->list.isEmpty());
    QVERIFY(!m_fake->playing);
    QVERIFY(MediaManage::clipsOf(QString()).isEmpty());
}

void TestMediaManage::everyClipIsAWavBesideTheProgram() {
    // Between them these texts name every clip an announcement can use.
    const QStringList tenders = {"微信",     "支付宝", "会员钱包", "银联钱包",
                                 "银联扫码", "银行卡", "现金",     "和包"};
    QSet<QUrl> named;
    for (const QString& tender : tenders) {
        const QList<QUrl> urls =
            MediaManage::clipsOf(tender + QStringLiteral("收款9876543210.00元优惠0.50元"));
        named.unite(QSet<QUrl>(urls.begin(), urls.end()));
    }
    const QList<QUrl> recharge = MediaManage::clipsOf(QStringLiteral("充值成功"));
    named.unite(QSet<QUrl>(recharge.begin(), recharge.end()));
    QCOMPARE(named.size(), 28);

    for (const QUrl& url : qAsConst(named)) {
        const QString path = url.toLocalFile();
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QDir(QStringLiteral(PELTO_PROGRAM_DIR "/audio")).absolutePath());
        const QString problem = wavProblem(path);
        QVERIFY2(problem.isEmpty(), qPrintable(path + QStringLiteral(": ") + problem));
    }
}

QTEST_GUILESS_MAIN(TestMediaManage)
#include "tst_mediamanage.moc"
