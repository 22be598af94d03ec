// Draws the icons of the update screens:
//   update-icons UPDATE_IMAGES_DIR PROGRAM_IMAGES_DIR
// writes bar_close_gray_icon.png (Update's close button) into the first folder and
// update_gray_icon.png (the title icon of the main program's update dialog) into the second.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>

namespace {

const QColor kGray(0x99, 0x99, 0x99);

bool drawClose(const QString& path) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kGray, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    painter.end();
    return image.save(path);
}

// A circle with an arrow pointing up into a bar: a new version to take.
bool drawUpdate(const QString& path) {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kGray, 1.8));
    painter.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    painter.setPen(QPen(kGray, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(12, 17), QPointF(12, 8));
    QPainterPath head;
    head.moveTo(7.5, 11.5);
    head.lineTo(12, 7);
    head.lineTo(16.5, 11.5);
    painter.drawPath(head);
    painter.drawLine(QPointF(8, 5), QPointF(16, 5));
    painter.end();
    return image.save(path);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: update-icons UPDATE_IMAGES_DIR PROGRAM_IMAGES_DIR\n");
        return 2;
    }
    const QString updateDir = QString::fromLocal8Bit(argv[1]);
    const QString programDir = QString::fromLocal8Bit(argv[2]);
    const bool ok = drawClose(updateDir + QStringLiteral("/bar_close_gray_icon.png")) &&
                    drawUpdate(programDir + QStringLiteral("/update_gray_icon.png"));
    return ok ? 0 : 1;
}
