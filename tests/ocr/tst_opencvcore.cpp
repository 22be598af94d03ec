// Template digit recognition on rendered amount strips, with templates the test writes into the
// "template" folder of its own program folder.
#include "AppPaths.h"
#include "DigitStrip.h"
#include "TempProgramDir.h"
#include "ThinDigits.h"
#include "ocr/OpencvCore.h"

#include <QtTest>

using digitstrip::Style;

namespace {

const QString kSans = QStringLiteral("DejaVu Sans");
const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kMono = QStringLiteral("DejaVu Sans Mono");
const QString kHei = QStringLiteral("WenQuanYi Micro Hei");

const QList<int> kSizes{18, 22, 26, 30, 36, 44, 56};

Style style(const QString& family, int size, bool antialias = false) {
    Style s;
    s.family = family;
    s.pixelSize = size;
    s.antialias = antialias;
    return s;
}

QString tag(const Style& s) {
    return QStringLiteral("%1%2%3").arg(s.family.left(1)).arg(s.family.size()).arg(s.pixelSize) +
           (s.antialias ? QStringLiteral("aa") : QString());
}

} // namespace

class TestOpencvCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recognisesRenderedStrips_data();
    void recognisesRenderedStrips();
    void glyphTouchingTheEdges();
    void onePixelGlyphsCount_data();
    void onePixelGlyphsCount();
    void recognisesWithOneThread();
    void splitsGlyphsByColumns_data();
    void splitsGlyphsByColumns();
    void convertsEveryImageFormat_data();
    void convertsEveryImageFormat();
    void templateFolderRules();
    void missingTemplateFolderGivesEmptyText();

private:
    OpencvCore* core() { return OpencvCore::getInstance(); }
    TempProgramDir m_programDir;
    int m_templateCount = 0;
};

void TestOpencvCore::initTestCase() {
    QVERIFY(m_programDir.isValid());
    // Digits of one size per typeface, each typeface in a sub-folder of "template"; the point at
    // every size the strips below use.
    const QString root = m_programDir.filePath(QStringLiteral("template"));
    for (const QString& family : {kSans, kSerif, kMono}) {
        QVERIFY(digitstrip::writeTemplates(root + QLatin1Char('/') + family, style(family, 32),
                                           tag(style(family, 32)), QStringLiteral("0123456789")));
        m_templateCount += 10;
    }
    QList<Style> points;
    for (const QString& family : {kSans, kSerif, kMono, kHei})
        for (int size : kSizes)
            points << style(family, size);
    points << style(kSans, 30, true) << style(kSerif, 26, true) << style(kMono, 36, true);
    for (const Style& point : points) {
        QVERIFY(digitstrip::writeTemplates(root + QStringLiteral("/point"), point, tag(point),
                                           QStringLiteral(".")));
        ++m_templateCount;
    }
    core()->reloadTemplates();
    QCOMPARE(core()->templateCount(), m_templateCount);
}

void TestOpencvCore::recognisesRenderedStrips_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("lightOnDark");
    QTest::addColumn<int>("noise");
    QTest::addColumn<bool>("antialias");

    const QStringList amounts{"1234.50", "67.89", "905.16", "3078.21"};
    int n = 0;
    for (const QString& family : {kSans, kSerif, kMono}) {
        for (int size : kSizes) {
            const QString amount = amounts.at(n++ % amounts.size());
            const QString name = QStringLiteral("%1 %2px %3").arg(family).arg(size).arg(amount);
            QTest::newRow(qPrintable(name)) << amount << family << size << false << false << 0 << false;
        }
    }
    QTest::newRow("light on dark") << "3078.21" << kSans << 26 << false << true << 0 << false;
    QTest::newRow("light on dark, serif") << "450.96" << kSerif << 22 << false << true << 0 << false;
    QTest::newRow("noise") << "8213.05" << kSans << 26 << false << false << 40 << false;
    QTest::newRow("noise, light on dark") << "72.64" << kMono << 30 << false << true << 40 << false;
    QTest::newRow("bold") << "1596.30" << kSans << 36 << true << false << 0 << false;
    QTest::newRow("typeface without digit templates")
        << "2580.47" << kHei << 30 << false << false << 0 << false;
    QTest::newRow("smoothed") << "6189.02" << kSans << 30 << false << false << 0 << true;
    QTest::newRow("smoothed serif") << "31.75" << kSerif << 26 << false << false << 0 << true;
    QTest::newRow("smoothed mono, light on dark") << "940.68" << kMono << 36 << false << true << 20 << true;
}

void TestOpencvCore::recognisesRenderedStrips() {
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(bool, lightOnDark);
    QFETCH(int, noise);
    QFETCH(bool, antialias);

    Style s = style(family, size, antialias);
    s.bold = bold;
    s.lightOnDark = lightOnDark;
    s.noise = noise;
    const OpencvOcrResult result = core()->indentifyImage(digitstrip::render(text, s), true);
    QCOMPARE(result.text, text);
    QCOMPARE(result.pieces.size(), text.size());
    QCOMPARE(result.pieceTexts.join(QString()), text);
    for (const cv::Mat& piece : result.pieces)
        QCOMPARE(piece.type(), CV_8UC1);

    QVERIFY(core()->indentifyImage(digitstrip::render(text, s), false).pieces.isEmpty());
}

void TestOpencvCore::glyphTouchingTheEdges() {
    Style s = style(kSans, 22);
    s.rightMargin = 0;
    QCOMPARE(core()->indentifyImage(digitstrip::render("120", s), false).text, QStringLiteral("120"));
    s.rightMargin = -1;
    s.bottomMargin = 0;
    QCOMPARE(core()->indentifyImage(digitstrip::render("4711", s), false).text, QStringLiteral("4711"));
    s.margin = 0;
    s.rightMargin = 0;
    QCOMPARE(core()->indentifyImage(digitstrip::render("36.20", s), false).text, QStringLiteral("36.20"));
}

void TestOpencvCore::onePixelGlyphsCount_data() {
    QTest::addColumn<int>("face");
    QTest::addColumn<int>("height");
    for (thindigits::Face face : {thindigits::Face::Segments, thindigits::Face::Strokes}) {
        for (int height : {9, 13, 17}) {
            const QString name = QStringLiteral("%1 %2px")
                                     .arg(face == thindigits::Face::Segments ? "segments" : "strokes")
                                     .arg(height);
            QTest::newRow(qPrintable(name)) << int(face) << height;
        }
    }
}

// A thin "1" or point dropped turns "12.50" into "1250" and "1.50" into "50".
void TestOpencvCore::onePixelGlyphsCount() {
    QFETCH(int, face);
    QFETCH(int, height);
    const auto typeface = thindigits::Face(face);
    // The shop's templates, cut from its own screen at the size it shows.
    {
        TempProgramDir programDir;
        for (const QChar ch : QStringLiteral("0123456789.")) {
            const QImage glyph = digitstrip::glyphTemplate(thindigits::render(QString(ch), typeface, height));
            QVERIFY(QDir().mkpath(programDir.filePath("template/thin")));
            QVERIFY(glyph.save(programDir.filePath(QStringLiteral("template/thin/%1_thin.png").arg(ch))));
        }
        core()->reloadTemplates();
        QCOMPARE(core()->templateCount(), 11);

        for (const char* amount : {"1.50", "12.50", "11.1", "101.01"}) {
            const QString text = QString::fromLatin1(amount);
            const OpencvOcrResult result =
                core()->indentifyImage(thindigits::render(text, typeface, height), true);
            QCOMPARE(result.text, text);
            for (int i = 0; i < text.size(); ++i) {
                if (text.at(i) == QLatin1Char('1') || text.at(i) == QLatin1Char('.'))
                    QCOMPARE(result.pieces.at(i).cols, 1);
            }
        }
    }
    AppPaths::setBaseDir(m_programDir.path());
    core()->reloadTemplates();
}

void TestOpencvCore::recognisesWithOneThread() {
    QVERIFY(core());
    QCOMPARE(cv::getNumThreads(), 1);
}

void TestOpencvCore::splitsGlyphsByColumns_data() {
    QTest::addColumn<QList<QRect>>("blocks");
    QTest::addColumn<QList<QRect>>("glyphs");

    QTest::newRow("separate blocks") << QList<QRect>{{2, 2, 4, 8}, {9, 3, 4, 6}}
                                     << QList<QRect>{{2, 2, 4, 8}, {9, 3, 4, 6}};
    QTest::newRow("diagonal touch is one glyph")
        << QList<QRect>{{2, 2, 3, 3}, {5, 5, 3, 3}} << QList<QRect>{{2, 2, 6, 6}};
    QTest::newRow("one pixel wide is a glyph")
        << QList<QRect>{{2, 2, 1, 8}, {6, 2, 3, 8}} << QList<QRect>{{2, 2, 1, 8}, {6, 2, 3, 8}};
    QTest::newRow("single pixel is a glyph") << QList<QRect>{{2, 2, 3, 8}, {7, 9, 1, 1}, {10, 2, 1, 8}}
                                             << QList<QRect>{{2, 2, 3, 8}, {7, 9, 1, 1}, {10, 2, 1, 8}};
    QTest::newRow("first column reaches lowest")
        << QList<QRect>{{2, 4, 1, 7}, {3, 2, 3, 3}} << QList<QRect>{{2, 2, 4, 9}};
    QTest::newRow("touching the right edge")
        << QList<QRect>{{2, 2, 3, 5}, {17, 2, 3, 8}} << QList<QRect>{{2, 2, 3, 5}, {17, 2, 3, 8}};
    QTest::newRow("touching top and bottom") << QList<QRect>{{4, 0, 3, 12}} << QList<QRect>{{4, 0, 3, 12}};
}

void TestOpencvCore::splitsGlyphsByColumns() {
    QFETCH(QList<QRect>, blocks);
    QFETCH(QList<QRect>, glyphs);

    // Black blocks on white, 20 by 12 pixels.
    QImage image(20, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const QRect& block : blocks)
        painter.fillRect(block, Qt::black);
    painter.end();

    const QList<cv::Mat> pieces = core()->glyphs(image);
    QCOMPARE(pieces.size(), glyphs.size());
    for (int i = 0; i < glyphs.size(); ++i) {
        const cv::Mat& piece = pieces.at(i);
        cv::Size whole;
        cv::Point offset;
        piece.locateROI(whole, offset);
        QCOMPARE(QRect(offset.x, offset.y, piece.cols, piece.rows), glyphs.at(i));
    }
}

void TestOpencvCore::convertsEveryImageFormat_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    QTest::newRow("Indexed8") << int(QImage::Format_Indexed8);
    QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8);
    QTest::newRow("Mono") << int(QImage::Format_Mono);
    QTest::newRow("RGB16") << int(QImage::Format_RGB16);
    QTest::newRow("RGBA8888") << int(QImage::Format_RGBA8888);
    QTest::newRow("BGR30") << int(QImage::Format_BGR30);
    QTest::newRow("Grayscale16") << int(QImage::Format_Grayscale16);
}

void TestOpencvCore::convertsEveryImageFormat() {
    QFETCH(int, format);
    const QImage rgb = digitstrip::render(QStringLiteral("2048.36"), style(kSans, 26));
    const QImage image = rgb.convertToFormat(QImage::Format(format), Qt::ThresholdDither);
    QCOMPARE(image.format(), QImage::Format(format));
    QCOMPARE(core()->indentifyImage(image, false).text, QStringLiteral("2048.36"));
}

void TestOpencvCore::templateFolderRules() {
    const QString root = m_programDir.filePath(QStringLiteral("template"));
    // Beside the program, not in "template": never a template.
    QVERIFY(digitstrip::writeTemplates(m_programDir.path(), style(kSans, 20), QStringLiteral("beside")));
    // Unreadable files and other extensions take no part; a colour template is made grey.
    {
        QFile broken(root + QStringLiteral("/7_broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    {
        QFile other(root + QStringLiteral("/5_note.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("5");
    }
    const QImage colour = digitstrip::glyphTemplate(digitstrip::render("4", style(kSans, 32)))
                              .convertToFormat(QImage::Format_RGB888);
    QVERIFY(colour.save(root + QStringLiteral("/4_colour.png")));

    core()->reloadTemplates();
    QCOMPARE(core()->templateCount(), m_templateCount + 1);
    QCOMPARE(core()->indentifyImage(digitstrip::render("74.40", style(kSans, 26)), false).text,
             QStringLiteral("74.40"));

    QVERIFY(QFile::remove(root + QStringLiteral("/4_colour.png")));
    QVERIFY(QFile::remove(root + QStringLiteral("/7_broken.png")));
    core()->reloadTemplates();
    QCOMPARE(core()->templateCount(), m_templateCount);
}

void TestOpencvCore::missingTemplateFolderGivesEmptyText() {
    {
        TempProgramDir empty;
        core()->reloadTemplates();
        QCOMPARE(core()->templateCount(), 0);
        const OpencvOcrResult result =
            core()->indentifyImage(digitstrip::render("12.50", style(kSans, 24)), true);
        QCOMPARE(result.text, QString());
        QVERIFY(result.pieces.isEmpty());
    }
    // Back to the test's own folder for whatever runs next.
    AppPaths::setBaseDir(m_programDir.path());
    QCOMPARE(core()->indentifyImage(QImage(), true).text, QString());
    QCOMPARE(core()->indentifyImage(QImage(1, 1, QImage::Format_RGB32), true).text, QString());
    core()->reloadTemplates();
    QCOMPARE(core()->templateCount(), m_templateCount);
}

QTEST_MAIN(TestOpencvCore)
#include "tst_opencvcore.moc"
