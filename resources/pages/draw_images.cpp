// Draws the pictures of the capture settings page:
//   pages-images OUTPUT_DIR
// writes intercept_images_icon.png (the "截取识别区域" button): a dashed selection with the crop
// marks at two corners, 32 by 32 pixels, in the theme colour on a transparent background.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cstdio>

namespace {

const QColor kTheme(0x14, 0x7B, 0xD1);
constexpr int kSide = 32;

void drawIntercept(QPainter& p) {
    QPen dashed(kTheme, 1.6, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({2.0, 1.6});
    p.setPen(dashed);
    p.drawRect(QRectF(8.5, 8.5, 15, 15));
    QPen solid(kTheme, 2.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(solid);
    // The upper-left mark runs past the selection, as the crop tool's handles do.
    p.drawPolyline(QPolygonF({QPointF(8, 2), QPointF(8, 8), QPointF(2, 8)}));
    p.drawPolyline(QPolygonF({QPointF(8, 14), QPointF(8, 24), QPointF(18, 24)}));
    p.drawPolyline(QPolygonF({QPointF(14, 8), QPointF(24, 8), QPointF(24, 18)}));
    p.drawPolyline(QPolygonF({QPointF(24, 30), QPointF(24, 24), QPointF(30, 24)}));
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pages-images OUTPUT_DIR\n");
        return 2;
    }
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawIntercept(painter);
    painter.end();
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/intercept_images_icon.png");
    return image.save(path) ? 0 : 1;
}
