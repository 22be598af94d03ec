#include "Code128.h"
#include "Decoder.h"
#include "TempProgramDir.h"
#include "ZXingUtil.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <memory>

#include <qrencode.h>

namespace {
const QString kStartB = QStringLiteral("bbsbssbssss");
const QString kStop = QStringLiteral("bbsssbbbsbsbb");

QString modulesOf(const QList<int>& values) {
    QString bars;
    for (int value : values)
        bars += Code128::AddSimpleTag(value);
    return bars;
}

bool isDark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}
} // namespace

class TestCodes : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<TempProgramDir>(); }
    void cleanup() { m_dir.reset(); }

    void patternTable();
    void moduleStrings_data();
    void moduleStrings();
    void refusedCodes_data();
    void refusedCodes();
    void barcodePictureAndFile();
    void barcodeDecodesBack();
    void qrMatchesEncoderGrid_data();
    void qrMatchesEncoderGrid();
    void qrDecodesBack();
    void qrRefusals();

private:
    std::unique_ptr<TempProgramDir> m_dir;
};

// Each symbol is 11 modules of three bars and three spaces, bar first, and no two are alike.
// A few are spelled out from the standard's width table.
void TestCodes::patternTable() {
    QSet<QString> seen;
    for (int value = 0; value <= 105; ++value) {
        const QString bars = Code128::AddSimpleTag(value);
        QCOMPARE(bars.size(), 11);
        QVERIFY(bars.startsWith(QLatin1Char('b')));
        QVERIFY(bars.endsWith(QLatin1Char('s')));
        QCOMPARE(bars.count(QStringLiteral("sb")), 2);
        seen.insert(bars);
    }
    QCOMPARE(seen.size(), 106);
    QCOMPARE(Code128::AddSimpleTag(0), QStringLiteral("bbsbbssbbss"));   // 212222
    QCOMPARE(Code128::AddSimpleTag(17), QStringLiteral("bssbbbssbbs"));  // 123221
    QCOMPARE(Code128::AddSimpleTag(95), QStringLiteral("bsbbbbsbsss"));  // 114113
    QCOMPARE(Code128::AddSimpleTag(102), QStringLiteral("bbbbsbsbbbs")); // 411131
    QCOMPARE(Code128::AddSimpleTag(103), QStringLiteral("bbsbssssbss")); // 211412
    QCOMPARE(Code128::AddSimpleTag(104), kStartB);                       // 211214
    QCOMPARE(Code128::AddSimpleTag(105), QStringLiteral("bbsbssbbbss")); // 211232
    QVERIFY(Code128::AddSimpleTag(-1).isEmpty());
    QVERIFY(Code128::AddSimpleTag(106).isEmpty());
}

// Symbol values (character code - 32) and check values (104 + Σ position·value, mod 103) worked
// out by hand.
void TestCodes::moduleStrings_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("check");
    QTest::newRow("A") << "A" << QList<int>{33} << 34;
    QTest::newRow("digit") << "1" << QList<int>{17} << 18;
    QTest::newRow("AB") << "AB" << QList<int>{33, 34} << 102;
    QTest::newRow("mixed case") << "Pelto" << QList<int>{48, 69, 76, 84, 79} << 13;
    QTest::newRow("digits") << "12345" << QList<int>{17, 18, 19, 20, 21} << 90;
    QTest::newRow("space") << " " << QList<int>{0} << 1;
    QTest::newRow("tilde") << "~" << QList<int>{94} << 95;
    QTest::newRow("DEL") << "\x7f" << QList<int>{95} << 96;
    QTest::newRow("trade number") << "PD20261214000001" << QList<int>{48, 36, 18, 16, 18, 22, 17, 18,
                                                                      17, 20, 16, 16, 16, 16, 16, 17}
                                  << 20;
}

void TestCodes::moduleStrings() {
    QFETCH(QString, code);
    QFETCH(QList<int>, values);
    QFETCH(int, check);
    const QString bars = Code128(code, QString()).BuildBarString();
    QCOMPARE(bars, kStartB + modulesOf(values) + Code128::AddSimpleTag(check) + kStop);
    QCOMPARE(bars.size(), 11 * (values.size() + 2) + 13);
    if (code == QLatin1String("A"))
        QCOMPARE(bars, QStringLiteral("bbsbssbssss"
                                      "bsbsssbbsss"
                                      "bsssbsbbsss"
                                      "bbsssbbbsbsbb"));
}

// Codes without a set B encoding, or that cannot be a file name, write nothing.
void TestCodes::refusedCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("encodable");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("tab") << "A\tB" << false;
    QTest::newRow("non-ASCII") << QStringLiteral("收款") << false;
    QTest::newRow("Latin-1") << QStringLiteral("caf\u00e9") << false;
    QTest::newRow("separator") << "../escape" << true;
    QTest::newRow("backslash") << "..\\escape" << true;
    QTest::newRow("drive colon") << "C:x" << true;
}

void TestCodes::refusedCodes() {
    QFETCH(QString, code);
    QFETCH(bool, encodable);
    const TempProgramDir& dir = *m_dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
    Code128 barcode(code, dir.path() + QStringLiteral("/out/"));
    QCOMPARE(barcode.BuildBarString().isEmpty(), !encodable);
    QVERIFY(!barcode.start());
    QVERIFY(ZXingUtil::CreateBarCode(code).isEmpty());
    QCOMPARE(QDir(dir.path() + QStringLiteral("/out")).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestCodes::barcodePictureAndFile() {
    const TempProgramDir& dir = *m_dir;
    const QString code = QStringLiteral("A");
    const QString path = ZXingUtil::CreateBarCode(code);
    QCOMPARE(path, dir.path() + QStringLiteral("/barcode/A.bmp"));
    QImage image(path);
    QVERIFY(!image.isNull());

    const QString bars = Code128(code, QString()).BuildBarString();
    QCOMPARE(image.size(), QSize(bars.size() + 5, 40));
    for (int y : {0, 15, Code128::kBarHeight - 1}) {
        QVERIFY(!isDark(image, 0, y));
        QVERIFY(!isDark(image, 1, y));
        for (int i = 0; i < bars.size(); ++i)
            QCOMPARE(isDark(image, i + 2, y), bars.at(i) == QLatin1Char('b'));
        QVERIFY(!isDark(image, bars.size() + 2, y));
    }

    // reset() reuses the object for another code and folder.
    Code128 barcode(code, dir.path() + QStringLiteral("/"));
    barcode.reset(QStringLiteral("B1"), dir.path() + QStringLiteral("/barcode/"));
    QVERIFY(barcode.start());
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/barcode/B1.bmp")));

    // An unwritable folder is a failed save.
    barcode.reset(QStringLiteral("B2"), dir.path() + QStringLiteral("/no/such/folder/"));
    QVERIFY(!barcode.start());
}

// Every set B character in one barcode: a decoder accepts the symbols and the check symbol.
void TestCodes::barcodeDecodesBack() {
    if (!haveDecoder())
        QSKIP("zbar is not installed");
    for (const QByteArray& text :
         {QByteArray("A"), QByteArray("PD20261214000001"), QByteArray("Pelto-Desk 3.1")}) {
        const QString code = QString::fromLatin1(text);
        const QImage image = Code128::drawBarcode(Code128(code, QString()).BuildBarString(), code);
        const auto symbols = decodeSymbols(image.scaled(image.width() * 3, image.height() * 3));
        QCOMPARE(symbols.size(), 1);
        QCOMPARE(symbols.first().first, QStringLiteral("CODE-128"));
        QCOMPARE(symbols.first().second, text);
    }
    QString all;
    for (int c = 32; c < 127; ++c)
        all += QChar(c);
    const QImage image = Code128::drawBarcode(Code128(all, QString()).BuildBarString(), all);
    const auto symbols = decodeSymbols(image.scaled(image.width() * 3, image.height() * 3));
    QCOMPARE(symbols.size(), 1);
    QCOMPARE(symbols.first().second, all.toLatin1());
}

void TestCodes::qrMatchesEncoderGrid_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("modules");
    QTest::newRow("short, version 1") << "hello" << 210 << 21;
    QTest::newRow("login url") << "https://pelto.example/qr/login?code=AbC123xyz" << 200 << 0;
    QTest::newRow("odd width") << "PD20261214000001" << 157 << 0;
}

// The picture is libqrencode's symbol, one module per cell, no quiet zone, scaled to the width.
void TestCodes::qrMatchesEncoderGrid() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, modules);
    const QImage image = ZXingUtil::CreateQrCode(text, width).toImage();
    QCOMPARE(image.size(), QSize(width, width));

    const QByteArray bytes = text.toLocal8Bit();
    QRcode* symbol = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    QVERIFY(symbol);
    const int size = symbol->width;
    if (modules)
        QCOMPARE(size, modules);
    int mismatches = 0;
    for (int my = 0; my < size; ++my) {
        for (int mx = 0; mx < size; ++mx) {
            const int px = int((mx + 0.5) * width / size), py = int((my + 0.5) * width / size);
            if (isDark(image, px, py) != bool(symbol->data[my * size + mx] & 1))
                ++mismatches;
        }
    }
    QRcode_free(symbol);
    QCOMPARE(mismatches, 0);
    // The finder patterns reach the picture's edges: no quiet zone.
    QVERIFY(isDark(image, 0, 0));
    QVERIFY(isDark(image, width - 1, 0));
    QVERIFY(isDark(image, 0, width - 1));
}

void TestCodes::qrDecodesBack() {
    if (!haveDecoder())
        QSKIP("zbar is not installed");
    for (const QString& text : {QStringLiteral("https://pelto.example/qr/login?code=AbC123xyz"),
                                QStringLiteral("MixedCase text 0123")}) {
        const QImage image = ZXingUtil::CreateQrCode(text, 200).toImage();
        const auto symbols = decodeSymbols(image);
        QCOMPARE(symbols.size(), 1);
        QCOMPARE(symbols.first().first, QStringLiteral("QR-Code"));
        QCOMPARE(symbols.first().second, text.toUtf8());
    }
}

void TestCodes::qrRefusals() {
    QVERIFY(ZXingUtil::CreateQrCode(QString(), 200).isNull());
    QVERIFY(ZXingUtil::CreateQrCode(QStringLiteral("x"), 0).isNull());
    // 2953 bytes is the largest symbol's capacity at level L in 8-bit mode.
    QVERIFY(ZXingUtil::CreateQrCode(QString(3000, QLatin1Char('a')), 200).isNull());
    const QPixmap largest = ZXingUtil::CreateQrCode(QString(2900, QLatin1Char('a')), 177);
    QCOMPARE(largest.size(), QSize(177, 177));
}

QTEST_MAIN(TestCodes)
#include "tst_codes.moc"
