#include "Code128.h"

#include <QFont>
#include <QPainter>

namespace {
// Bar and space widths of the symbol values 0 to 105 (ISO/IEC 15417), bar first.
const char* const kPatterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};

constexpr int kStartB = 104;
constexpr int kCheckModulo = 103;
const char kStop[] = "bbsssbbbsbsbb";

// Characters that cannot stand in a file name on either platform the program is built for.
bool fitsFileName(const QString& code) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : code) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}
} // namespace

Code128::Code128(QString code, QString folder) : m_code(std::move(code)), m_folder(std::move(folder)) {}

void Code128::reset(QString code, QString folder) {
    m_code = std::move(code);
    m_folder = std::move(folder);
}

QString Code128::filePath() const {
    return m_folder + m_code + QStringLiteral(".bmp");
}

bool Code128::start() {
    if (!fitsFileName(m_code))
        return false;
    const QString bars = BuildBarString();
    if (bars.isEmpty())
        return false;
    bool saved = false;
    KiCode128C(bars, &saved);
    return saved;
}

bool Code128::isEncodable(const QString& code) {
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        if (c.unicode() < 32 || c.unicode() > 127)
            return false;
    }
    return true;
}

QString Code128::AddSimpleTag(int value) {
    if (value < 0 || value > 105)
        return QString();
    QString modules;
    const char* widths = kPatterns[value];
    for (int i = 0; i < 6; ++i) {
        const QChar module = (i % 2 == 0) ? QLatin1Char('b') : QLatin1Char('s');
        modules += QString(widths[i] - '0', module);
    }
    return modules;
}

QString Code128::BuildBarString() const {
    if (!isEncodable(m_code))
        return QString();
    QString bars = AddSimpleTag(kStartB);
    int sum = kStartB;
    for (int i = 0; i < m_code.size(); ++i) {
        const int value = m_code.at(i).unicode() - 32;
        bars += AddSimpleTag(value);
        sum = (sum + (i + 1) * value) % kCheckModulo;
    }
    bars += AddSimpleTag(sum % kCheckModulo);
    bars += QLatin1String(kStop);
    return bars;
}

QImage Code128::drawBarcode(const QString& bars, const QString& code) {
    if (bars.isEmpty())
        return QImage();
    const int modules = bars.size();
    QImage image(modules + 5, kImageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < modules; ++i) {
        painter.setPen(bars.at(i) == QLatin1Char('b') ? Qt::black : Qt::white);
        painter.drawLine(i + 2, 0, i + 2, kBarHeight);
    }
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(10);
    font.setWeight(12);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(QRect(QPoint(5, kBarHeight), QPoint(modules + 9, kImageHeight - 1)), Qt::AlignCenter,
                     QStringLiteral("S/N:") + code);
    painter.end();
    return image;
}

QImage Code128::KiCode128C(const QString& bars, bool* saved) const {
    const QImage image = drawBarcode(bars, m_code);
    const bool ok = !image.isNull() && image.save(filePath(), "BMP");
    if (saved)
        *saved = ok;
    return image;
}
