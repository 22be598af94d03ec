// Draws the icons of the settings window's eight buttons:
//   settings-icons OUTPUT_DIR
// writes setting_checkout.png, setting_scan.png, setting_handover.png, setting_auto_checkout.png,
// setting_identify.png, setting_print.png, setting_shortcutkey.png and setting_system.png, 64 by 64
// pixels, in the theme colour on a transparent background.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

const QColor kTheme(0x14, 0x7B, 0xD1);
const QColor kLight(0x6C, 0xAC, 0xE4);
constexpr int kSide = 64;

QPen themePen(qreal width = 4.0) {
    return QPen(kTheme, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A coin with the yuan sign: collecting money.
void drawCheckout(QPainter& p) {
    p.setPen(themePen());
    p.drawEllipse(QRectF(6, 6, 52, 52));
    p.setPen(themePen(3.6));
    p.drawLine(QPointF(22, 18), QPointF(32, 31));
    p.drawLine(QPointF(42, 18), QPointF(32, 31));
    p.drawLine(QPointF(32, 31), QPointF(32, 47));
    p.drawLine(QPointF(23, 33), QPointF(41, 33));
    p.drawLine(QPointF(23, 40), QPointF(41, 40));
}

// The four corners of a scan window with the scan line across it and a bar code behind.
void drawScan(QPainter& p) {
    p.setPen(themePen());
    const qreal a = 6, b = 58, c = 18;
    p.drawPolyline(QPolygonF({QPointF(a, a + c), QPointF(a, a), QPointF(a + c, a)}));
    p.drawPolyline(QPolygonF({QPointF(b - c, a), QPointF(b, a), QPointF(b, a + c)}));
    p.drawPolyline(QPolygonF({QPointF(a, b - c), QPointF(a, b), QPointF(a + c, b)}));
    p.drawPolyline(QPolygonF({QPointF(b - c, b), QPointF(b, b), QPointF(b, b - c)}));
    p.setPen(QPen(kLight, 2.5, Qt::SolidLine, Qt::FlatCap));
    const qreal bars[] = {17, 21, 24, 29, 33, 36, 41, 44, 47};
    for (qreal x : bars)
        p.drawLine(QPointF(x, 18), QPointF(x, 46));
    p.setPen(themePen(3.6));
    p.drawLine(QPointF(12, 32), QPointF(52, 32));
}

// Two arrows passing each other: one shift hands over to the next.
void drawHandover(QPainter& p) {
    p.setPen(themePen());
    p.drawLine(QPointF(10, 22), QPointF(52, 22));
    p.drawPolyline(QPolygonF({QPointF(42, 12), QPointF(52, 22), QPointF(42, 32)}));
    p.drawLine(QPointF(54, 42), QPointF(12, 42));
    p.drawPolyline(QPolygonF({QPointF(22, 32), QPointF(12, 42), QPointF(22, 52)}));
}

// A mouse pointer clicking by itself: the replayed steps after a payment.
void drawAutoCheckout(QPainter& p) {
    p.setPen(themePen(3.6));
    QPainterPath arrow;
    arrow.moveTo(22, 18);
    arrow.lineTo(22, 56);
    arrow.lineTo(31, 47);
    arrow.lineTo(38, 60);
    arrow.lineTo(44, 57);
    arrow.lineTo(37, 44);
    arrow.lineTo(50, 44);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.setPen(themePen(3.2));
    p.drawLine(QPointF(22, 4), QPointF(22, 10));
    p.drawLine(QPointF(8, 18), QPointF(14, 18));
    p.drawLine(QPointF(11, 7), QPointF(15, 11));
    p.drawLine(QPointF(33, 7), QPointF(29, 11));
}

// An eye: the amount is read from the POS.
void drawIdentify(QPainter& p) {
    p.setPen(themePen());
    QPainterPath eye;
    eye.moveTo(4, 32);
    eye.quadTo(32, 2, 60, 32);
    eye.quadTo(32, 62, 4, 32);
    p.drawPath(eye);
    p.drawEllipse(QPointF(32, 32), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(kTheme);
    p.drawEllipse(QPointF(32, 32), 4.5, 4.5);
}

// A receipt printer with a slip coming out.
void drawPrint(QPainter& p) {
    p.setPen(themePen());
    p.drawRect(QRectF(18, 6, 28, 14));
    p.drawRoundedRect(QRectF(6, 20, 52, 24), 5, 5);
    p.drawRect(QRectF(18, 36, 28, 22));
    p.setPen(themePen(2.6));
    p.drawLine(QPointF(24, 44), QPointF(40, 44));
    p.drawLine(QPointF(24, 50), QPointF(36, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(kTheme);
    p.drawEllipse(QPointF(49, 28), 2.6, 2.6);
}

// A keyboard: the hot keys.
void drawShortcutKey(QPainter& p) {
    p.setPen(themePen());
    p.drawRoundedRect(QRectF(4, 14, 56, 36), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kTheme);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col)
            p.drawRoundedRect(QRectF(10.5 + col * 7.5, 20 + row * 8, 5, 5), 1, 1);
    }
    p.drawRoundedRect(QRectF(18, 38, 28, 5), 1.5, 1.5);
}

// A gear: the program as a whole.
void drawSystem(QPainter& p) {
    const QPointF centre(32, 32);
    const int teeth = 8;
    QPainterPath gear;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = (i * 180.0 / teeth) * M_PI / 180.0;
        const qreal next = ((i + 1) * 180.0 / teeth) * M_PI / 180.0;
        const qreal radius = (i % 2 == 0) ? 27 : 20;
        const QPointF from = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        const QPointF to = centre + QPointF(radius * qCos(next), radius * qSin(next));
        if (i == 0)
            gear.moveTo(from);
        else
            gear.lineTo(from);
        gear.lineTo(to);
    }
    gear.closeSubpath();
    p.setPen(themePen(3.6));
    p.drawPath(gear);
    p.drawEllipse(centre, 8, 8);
}

bool drawIcon(const QString& path, const std::function<void(QPainter&)>& draw) {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    painter.end();
    return image.save(path);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings-icons OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QList<QPair<QString, std::function<void(QPainter&)>>> icons{
        {QStringLiteral("setting_checkout.png"), drawCheckout},
        {QStringLiteral("setting_scan.png"), drawScan},
        {QStringLiteral("setting_handover.png"), drawHandover},
        {QStringLiteral("setting_auto_checkout.png"), drawAutoCheckout},
        {QStringLiteral("setting_identify.png"), drawIdentify},
        {QStringLiteral("setting_print.png"), drawPrint},
        {QStringLiteral("setting_shortcutkey.png"), drawShortcutKey},
        {QStringLiteral("setting_system.png"), drawSystem},
    };
    bool ok = true;
    for (const auto& icon : icons)
        ok &= drawIcon(dir + icon.first, icon.second);
    return ok ? 0 : 1;
}
