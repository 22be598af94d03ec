// Draws the pictures of the main window, the floating amount window and the payment notices:
//   mainwin-images IMAGES_DIR
// writes signin_logo.png, pelto_logo_46.png, bar_wifi_green_icon.png, bar_wifi_red_icon.png,
// bar_set_gray_icon.png and pay_wechatpay_hand_over_icon.png into the folder.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <cstdio>

namespace {

const QColor kTheme(0x14, 0x7B, 0xD1);
const QColor kThemeLight(0x6C, 0xAC, 0xE4);
const QColor kGray(0x99, 0x99, 0x99);
const QColor kGreen(0x2E, 0xB8, 0x5C);
const QColor kRed(0xE5, 0x4D, 0x42);
const QColor kPayGreen(0x22, 0xAC, 0x38);

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The mark: a rounded square in the theme colour with a white "P" whose bowl is a coin.
void drawMark(QPainter& painter, const QRectF& box) {
    const qreal s = box.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTheme);
    painter.drawRoundedRect(box, s * 0.22, s * 0.22);
    painter.setBrush(Qt::white);
    const qreal stemX = box.left() + s * 0.27;
    painter.drawRoundedRect(QRectF(stemX, box.top() + s * 0.2, s * 0.15, s * 0.62), s * 0.05, s * 0.05);
    const QRectF bowl(stemX + s * 0.02, box.top() + s * 0.2, s * 0.46, s * 0.42);
    painter.drawEllipse(bowl);
    painter.setBrush(kTheme);
    painter.drawEllipse(bowl.adjusted(s * 0.1, s * 0.09, -s * 0.1, -s * 0.09));
    painter.setBrush(kThemeLight);
    painter.drawEllipse(bowl.adjusted(s * 0.16, s * 0.15, -s * 0.16, -s * 0.15));
}

bool drawSigninLogo(const QString& path) {
    QImage image = canvas(180, 60);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawMark(painter, QRectF(4, 6, 48, 48));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kTheme);
    painter.drawText(QRectF(58, 0, 122, 60), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Pelto"));
    painter.end();
    return image.save(path);
}

bool drawLogo46(const QString& path) {
    QImage image = canvas(46, 46);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Full bleed: the window cuts the corners itself.
    painter.fillRect(image.rect(), kTheme);
    drawMark(painter, QRectF(3, 3, 40, 40));
    painter.end();
    return image.save(path);
}

// Three arcs over a dot, in one colour.
bool drawWifi(const QString& path, const QColor& color) {
    QImage image = canvas(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(8, 13);
    for (qreal r : {4.0, 7.5, 11.0}) {
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        painter.drawArc(box, 45 * 16, 90 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, 1.6, 1.6);
    painter.end();
    return image.save(path);
}

// A gear with eight teeth.
bool drawGear(const QString& path) {
    QImage image = canvas(20, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(10, 10);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal outer = (i % 2 == 0) ? 9.2 : 7.0;
        const qreal a0 = (i - 0.5) * M_PI / teeth;
        const qreal a1 = (i + 0.5) * M_PI / teeth;
        const QPointF p0 = c + QPointF(qCos(a0), qSin(a0)) * outer;
        const QPointF p1 = c + QPointF(qCos(a1), qSin(a1)) * outer;
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 3.0, 3.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGray);
    painter.drawPath(gear.subtracted(hole));
    painter.end();
    return image.save(path);
}

// A green disc with a white speech bubble holding a tick: a wallet payment handed over.
bool drawPayIcon(const QString& path) {
    QImage image = canvas(36, 36);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPayGreen);
    painter.drawEllipse(QRectF(0.5, 0.5, 35, 35));
    painter.setBrush(Qt::white);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(8, 9, 20, 15), 6, 6);
    bubble.moveTo(12, 22);
    bubble.lineTo(10, 28);
    bubble.lineTo(17, 23);
    bubble.closeSubpath();
    painter.drawPath(bubble.simplified());
    painter.setPen(QPen(kPayGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(13, 16.5);
    tick.lineTo(16.5, 19.5);
    tick.lineTo(23, 13);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    painter.end();
    return image.save(path);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mainwin-images IMAGES_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const bool ok = drawSigninLogo(dir + QStringLiteral("signin_logo.png")) &&
                    drawLogo46(dir + QStringLiteral("pelto_logo_46.png")) &&
                    drawWifi(dir + QStringLiteral("bar_wifi_green_icon.png"), kGreen) &&
                    drawWifi(dir + QStringLiteral("bar_wifi_red_icon.png"), kRed) &&
                    drawGear(dir + QStringLiteral("bar_set_gray_icon.png")) &&
                    drawPayIcon(dir + QStringLiteral("pay_wechatpay_hand_over_icon.png"));
    return ok ? 0 : 1;
}
