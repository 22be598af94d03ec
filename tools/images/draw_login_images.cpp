// Draws the pictures of the login window into a folder:
//   login-images RESOURCES_IMAGE_DIR
// shop_icon.png, sign_id_icon.png and sign_possword_icon.png (the icons before the shop, account
// and password fields) and login_arrow_dowm.jpg (the drop-down arrow of the shop and account
// boxes). The logo, signin_logo.png, is the main window's drawing (resources/mainwin).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>

namespace {

const QColor kGray(0x99, 0x99, 0x99);

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void begin(QPainter& painter, qreal width = 1.6) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kGray, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

// A small shop front: an awning with scallops over a door.
bool drawShop(const QString& path) {
    QImage image = canvas(20, 20);
    QPainter painter(&image);
    begin(painter);
    QPainterPath awning;
    awning.moveTo(3, 7);
    awning.lineTo(4.5, 3);
    awning.lineTo(15.5, 3);
    awning.lineTo(17, 7);
    painter.drawPath(awning);
    for (int i = 0; i < 4; ++i)
        painter.drawArc(QRectF(3 + i * 3.5, 5.2, 3.5, 3.6), 180 * 16, 180 * 16);
    painter.drawLine(QPointF(4.2, 9.5), QPointF(4.2, 17));
    painter.drawLine(QPointF(15.8, 9.5), QPointF(15.8, 17));
    painter.drawLine(QPointF(3, 17), QPointF(17, 17));
    painter.drawRect(QRectF(8, 11.5, 4, 5.5));
    return painter.end() && image.save(path);
}

// A person: head and shoulders.
bool drawId(const QString& path) {
    QImage image = canvas(20, 20);
    QPainter painter(&image);
    begin(painter);
    painter.drawEllipse(QRectF(6.5, 2.5, 7, 7));
    QPainterPath body;
    body.moveTo(3, 17.5);
    body.cubicTo(3, 12.5, 6.5, 11, 10, 11);
    body.cubicTo(13.5, 11, 17, 12.5, 17, 17.5);
    body.closeSubpath();
    painter.drawPath(body);
    return painter.end() && image.save(path);
}

// A padlock with its keyhole.
bool drawPassword(const QString& path) {
    QImage image = canvas(20, 20);
    QPainter painter(&image);
    begin(painter);
    painter.drawRoundedRect(QRectF(4, 8.5, 12, 9), 1.5, 1.5);
    QPainterPath shackle;
    shackle.moveTo(6.5, 8.5);
    shackle.lineTo(6.5, 6);
    shackle.arcTo(QRectF(6.5, 2.5, 7, 7), 180, -180);
    shackle.lineTo(13.5, 8.5);
    painter.drawPath(shackle);
    painter.setBrush(kGray);
    painter.drawEllipse(QPointF(10, 12.2), 1.1, 1.1);
    painter.drawLine(QPointF(10, 12.5), QPointF(10, 15));
    return painter.end() && image.save(path);
}

// The drop-down arrow on the white of the boxes.
bool drawArrow(const QString& path) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    begin(painter, 1.5);
    QPainterPath arrow;
    arrow.moveTo(6, 8);
    arrow.lineTo(10, 12);
    arrow.lineTo(14, 8);
    painter.drawPath(arrow);
    return painter.end() && image.save(path, "JPG", 95);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: login-images RESOURCES_IMAGE_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const bool ok = drawShop(dir + QStringLiteral("shop_icon.png")) &&
                    drawId(dir + QStringLiteral("sign_id_icon.png")) &&
                    drawPassword(dir + QStringLiteral("sign_possword_icon.png")) &&
                    drawArrow(dir + QStringLiteral("login_arrow_dowm.jpg"));
    if (!ok)
        std::fprintf(stderr, "login-images: a picture could not be written\n");
    return ok ? 0 : 1;
}
