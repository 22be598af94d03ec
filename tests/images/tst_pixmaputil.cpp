#include "PixmapUtil.h"
#include "TempProgramDir.h"

#include <QPainter>
#include <QtTest>

#include <memory>

namespace {
QPixmap solid(int width, int height, QColor colour) {
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

int alphaAt(const QPixmap& pixmap, int x, int y) {
    return qAlpha(pixmap.toImage().pixel(x, y));
}
} // namespace

class TestPixmapUtil : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<TempProgramDir>(); }
    void cleanup() { m_dir.reset(); }

    void base64KeyOfImages();
    void circleCrop();
    void roundedCrop_data();
    void roundedCrop();
    void nullInputs();

private:
    std::unique_ptr<TempProgramDir> m_dir;
};

void TestPixmapUtil::base64KeyOfImages() {
    QImage a(8, 6, QImage::Format_RGB32);
    a.fill(Qt::white);
    QImage b = a.copy();
    QCOMPARE(PixmapUtil::QImage2Base64(a), PixmapUtil::QImage2Base64(b));
    b.setPixel(3, 3, qRgb(0, 0, 0));
    QVERIFY(PixmapUtil::QImage2Base64(a) != PixmapUtil::QImage2Base64(b));

    // The text is the BMP file, Base64-encoded.
    const QByteArray bmp = QByteArray::fromBase64(PixmapUtil::QImage2Base64(b));
    QVERIFY(bmp.startsWith("BM"));
    QImage back;
    QVERIFY(back.loadFromData(bmp, "BMP"));
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), b);

    QVERIFY(PixmapUtil::QImage2Base64(QImage()).isEmpty());
}

void TestPixmapUtil::circleCrop() {
    const QPixmap round = PixmapUtil::circlePixmap(solid(100, 50, Qt::red), 40);
    QCOMPARE(round.size(), QSize(80, 80));
    for (const QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 79), QPoint(79, 79), QPoint(10, 10)})
        QCOMPARE(alphaAt(round, corner.x(), corner.y()), 0);
    // The picture is scaled to the square: it fills the circle up to its rim.
    for (const QPoint inside :
         {QPoint(40, 40), QPoint(40, 2), QPoint(2, 40), QPoint(77, 40), QPoint(40, 77)}) {
        const QRgb pixel = round.toImage().pixel(inside);
        QCOMPARE(qAlpha(pixel), 255);
        QCOMPARE(qRed(pixel), 255);
    }
}

// roundness is the painter's relative corner size: the corner radius is roundness % of half a side.
// A 46-pixel logo with corners of radius 20 is roundness 87 (20 / 23).
void TestPixmapUtil::roundedCrop_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("roundness");
    QTest::addColumn<QList<QPoint>>("transparent");
    QTest::addColumn<QList<QPoint>>("opaque");
    QTest::newRow("square corners") << QSize(46, 46) << 0 << QList<QPoint>{}
                                    << QList<QPoint>{{0, 0}, {45, 0}, {0, 45}, {45, 45}};
    QTest::newRow("logo, radius 20") << QSize(46, 46) << 87
                                     << QList<QPoint>{{3, 3}, {42, 3}, {3, 42}, {42, 42}}
                                     << QList<QPoint>{{8, 8}, {23, 0}, {0, 23}, {37, 37}};
    QTest::newRow("fully rounded, wide") << QSize(100, 50) << 99 << QList<QPoint>{{4, 4}, {95, 45}, {2, 10}}
                                         << QList<QPoint>{{50, 1}, {1, 25}, {50, 25}, {15, 15}};
}

void TestPixmapUtil::roundedCrop() {
    QFETCH(QSize, size);
    QFETCH(int, roundness);
    QFETCH(QList<QPoint>, transparent);
    QFETCH(QList<QPoint>, opaque);
    const QPixmap rounded = PixmapUtil::radiusPixmap(solid(size.width(), size.height(), Qt::blue), roundness);
    QCOMPARE(rounded.size(), size);
    for (const QPoint p : transparent)
        QVERIFY2(alphaAt(rounded, p.x(), p.y()) == 0,
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint p : opaque)
        QVERIFY2(alphaAt(rounded, p.x(), p.y()) == 255,
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestPixmapUtil::nullInputs() {
    QVERIFY(PixmapUtil::circlePixmap(QPixmap(), 40).isNull());
    QVERIFY(PixmapUtil::radiusPixmap(QPixmap(), 50).isNull());
    QVERIFY(PixmapUtil::circlePixmap(solid(10, 10, Qt::red), 0).isNull());
    QVERIFY(PixmapUtil::circlePixmap(solid(10, 10, Qt::red), -3).isNull());
    QVERIFY(PixmapUtil::circlePixmap(solid(10, 10, Qt::red), INT_MAX).isNull());
}

QTEST_MAIN(TestPixmapUtil)
#include "tst_pixmaputil.moc"
