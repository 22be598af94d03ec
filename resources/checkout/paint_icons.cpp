// Paints the icons of the payment road into this folder's PNG files. Not part of the build: run it
// again after changing a drawing, from this folder:
//
//     g++ -std=c++17 -fPIC paint_icons.cpp -o /tmp/paint_icons $(pkg-config --cflags --libs Qt5Gui) \
//         && QT_QPA_PLATFORM=offscreen /tmp/paint_icons .
//
// The Chinese glyph of the Alipay tender is taken from the CJK font of the machine.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor kWhite(Qt::white);

bool paint(const QDir& folder, const QString& name, int size,
           const std::function<void(QPainter&, double)>& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter, size);
    painter.end();
    const QString path = folder.filePath(name);
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void disc(QPainter& p, double s, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
}

void tile(QPainter& p, double s, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), s * 0.2, s * 0.2);
}

QPen stroke(double width) {
    QPen pen(kWhite, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A speech bubble with a tail at the lower left.
void bubble(QPainter& p, const QRectF& r, const QColor& fill, const QColor& eyes) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
    QPainterPath tail;
    tail.moveTo(r.left() + r.width() * 0.22, r.bottom() - r.height() * 0.18);
    tail.lineTo(r.left() + r.width() * 0.12, r.bottom() + r.height() * 0.12);
    tail.lineTo(r.left() + r.width() * 0.42, r.bottom() - r.height() * 0.06);
    tail.closeSubpath();
    p.drawPath(tail);
    p.setBrush(eyes);
    const double e = r.width() * 0.12;
    p.drawEllipse(QPointF(r.left() + r.width() * 0.34, r.top() + r.height() * 0.42), e / 2, e / 2);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.66, r.top() + r.height() * 0.42), e / 2, e / 2);
}

void qrMark(QPainter& p, const QRectF& r, const QColor& colour) {
    // Three finder squares and a few modules.
    const double m = r.width() / 7;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, m * 0.6));
    for (const QPointF& corner :
         {r.topLeft(), QPointF(r.right() - 3 * m, r.top()), QPointF(r.left(), r.bottom() - 3 * m)})
        p.drawRect(QRectF(corner + QPointF(m * 0.3, m * 0.3), QSizeF(m * 2.4, m * 2.4)));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (const QPointF& cell :
         {QPointF(4.2, 4.2), QPointF(5.4, 4.2), QPointF(4.2, 5.4), QPointF(5.4, 5.9), QPointF(3.6, 3.6)})
        p.drawRect(QRectF(r.left() + cell.x() * m, r.top() + cell.y() * m, m * 0.9, m * 0.9));
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;

    // ---- states of the payment dialog, 80 px ----
    ok &= paint(folder, "payment_countdown_cyan_icon.png", 80, [](QPainter& p, double s) {
        disc(p, s, QColor("#1FB5C9"));
        p.setPen(stroke(s * 0.07));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s / 2, s * 0.32));
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s * 0.63, s * 0.58));
    });
    ok &= paint(folder, "payment_sueccess_green_icon.png", 80, [](QPainter& p, double s) {
        disc(p, s, QColor("#2DB55D"));
        p.setPen(stroke(s * 0.09));
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.27, s * 0.52), QPointF(s * 0.44, s * 0.68), QPointF(s * 0.74, s * 0.36)}));
    });
    ok &= paint(folder, "payment_faillure_red_icon.png", 80, [](QPainter& p, double s) {
        disc(p, s, QColor("#E5484D"));
        p.setPen(stroke(s * 0.09));
        p.drawLine(QPointF(s * 0.33, s * 0.33), QPointF(s * 0.67, s * 0.67));
        p.drawLine(QPointF(s * 0.67, s * 0.33), QPointF(s * 0.33, s * 0.67));
    });
    ok &= paint(folder, "payment_tips_red_icon.png", 80, [](QPainter& p, double s) {
        disc(p, s, QColor("#F0643C"));
        p.setPen(stroke(s * 0.1));
        p.drawLine(QPointF(s / 2, s * 0.26), QPointF(s / 2, s * 0.56));
        p.drawPoint(QPointF(s / 2, s * 0.73));
    });

    // ---- tenders, 32 px ----
    ok &= paint(folder, "pay_wechatpay_hand_over_icon.png", 32, [](QPainter& p, double s) {
        tile(p, s, QColor("#22B04B"));
        bubble(p, QRectF(s * 0.12, s * 0.2, s * 0.5, s * 0.42), kWhite, QColor("#22B04B"));
        bubble(p, QRectF(s * 0.42, s * 0.42, s * 0.44, s * 0.36), QColor("#E8F7EC"), QColor("#22B04B"));
    });
    ok &= paint(folder, "pay_alipay_hand_over_icon.png", 32, [](QPainter& p, double s) {
        tile(p, s, QColor("#1677FF"));
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(int(s * 0.66));
        font.setBold(true);
        p.setFont(font);
        p.setPen(kWhite);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("支"));
    });
    ok &= paint(folder, "pay_member_wallet_hand_over_icon.png", 32, [](QPainter& p, double s) {
        tile(p, s, QColor("#F39C12"));
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.3, s * 0.64, s * 0.46), s * 0.08, s * 0.08);
        p.setBrush(QColor("#F39C12"));
        p.drawRoundedRect(QRectF(s * 0.56, s * 0.45, s * 0.26, s * 0.16), s * 0.05, s * 0.05);
        p.setBrush(kWhite);
        p.drawEllipse(QPointF(s * 0.64, s * 0.53), s * 0.04, s * 0.04);
        p.drawRect(QRectF(s * 0.24, s * 0.22, s * 0.44, s * 0.06));
    });
    const auto stripes = [](QPainter& p, const QRectF& r) {
        const QColor colours[] = {QColor("#D7282F"), QColor("#1B4E9B"), QColor("#00838F")};
        const double w = r.width() / 3.4;
        for (int i = 0; i < 3; ++i) {
            QPainterPath bar;
            const double x = r.left() + i * w * 1.08;
            bar.addRoundedRect(QRectF(x, r.top(), w * 1.1, r.height()), w * 0.2, w * 0.2);
            QTransform shear;
            shear.translate(x + w / 2, r.center().y());
            shear.shear(-0.22, 0);
            shear.translate(-(x + w / 2), -r.center().y());
            p.setPen(Qt::NoPen);
            p.setBrush(colours[i]);
            p.drawPath(shear.map(bar));
        }
    };
    ok &= paint(folder, "pay_unionpay_hand_over_icon.png", 32, [&stripes](QPainter& p, double s) {
        tile(p, s, QColor("#F2F4F7"));
        stripes(p, QRectF(s * 0.17, s * 0.22, s * 0.66, s * 0.56));
    });
    ok &= paint(folder, "pay_unionpay_card_hand_over_icon.png", 32, [](QPainter& p, double s) {
        tile(p, s, QColor("#1B4E9B"));
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(s * 0.14, s * 0.26, s * 0.72, s * 0.48), s * 0.06, s * 0.06);
        p.setBrush(QColor("#1B4E9B"));
        p.drawRect(QRectF(s * 0.14, s * 0.34, s * 0.72, s * 0.09));
        p.setBrush(QColor("#E8B33D"));
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.5, s * 0.16, s * 0.12), s * 0.02, s * 0.02);
    });
    ok &= paint(folder, "pay_unionpay_scan_hand_over_icon.png", 32, [](QPainter& p, double s) {
        tile(p, s, QColor("#00838F"));
        qrMark(p, QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), kWhite);
    });
    ok &= paint(folder, "pay_cashpay_hand_over_icon.png", 32, [](QPainter& p, double s) {
        tile(p, s, QColor("#E0A526"));
        p.setPen(stroke(s * 0.09));
        p.drawLine(QPointF(s * 0.32, s * 0.22), QPointF(s * 0.5, s * 0.46));
        p.drawLine(QPointF(s * 0.68, s * 0.22), QPointF(s * 0.5, s * 0.46));
        p.drawLine(QPointF(s * 0.5, s * 0.46), QPointF(s * 0.5, s * 0.8));
        p.drawLine(QPointF(s * 0.3, s * 0.52), QPointF(s * 0.7, s * 0.52));
        p.drawLine(QPointF(s * 0.3, s * 0.66), QPointF(s * 0.7, s * 0.66));
    });

    // ---- the waiting prompt: a phone showing a payment code inside a scan frame, 180 px ----
    ok &= paint(folder, "scan_qr_icon.png", 180, [](QPainter& p, double s) {
        const QColor theme("#147BD1");
        // Scan frame corners.
        p.setPen(QPen(theme, s * 0.03, Qt::SolidLine, Qt::RoundCap));
        const double a = s * 0.06, b = s * 0.94, l = s * 0.16;
        for (const QPointF& c : {QPointF(a, a), QPointF(b, a), QPointF(a, b), QPointF(b, b)}) {
            const double dx = c.x() < s / 2 ? l : -l;
            const double dy = c.y() < s / 2 ? l : -l;
            p.drawLine(c, c + QPointF(dx, 0));
            p.drawLine(c, c + QPointF(0, dy));
        }
        // The phone.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#2B3A4A"));
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.16, s * 0.4, s * 0.68), s * 0.05, s * 0.05);
        p.setBrush(kWhite);
        p.drawRect(QRectF(s * 0.33, s * 0.23, s * 0.34, s * 0.52));
        qrMark(p, QRectF(s * 0.37, s * 0.33, s * 0.26, s * 0.26), QColor("#2B3A4A"));
        // The scan line.
        p.setPen(QPen(QColor("#E5484D"), s * 0.015));
        p.drawLine(QPointF(s * 0.18, s * 0.5), QPointF(s * 0.82, s * 0.5));
    });
    return ok ? 0 : 1;
}
