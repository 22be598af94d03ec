// Amount capture: the serial-port search dialog after it found an amount, and the rectangle
// picker with a selection over a stand-in POS screen.

#include "UiShot.h"

#include "capture/AutoSearchComDialog.h"
#include "capture/CaptureScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// A stand-in POS screen: a title strip, a list of articles and the amount due in large digits.
class PosScreen : public QWidget {
public:
    PosScreen() {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
    // Where the amount due is drawn.
    QRect amountRect() const { return QRect(width() - 330, height() - 130, 290, 80); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(236, 240, 244));
        p.fillRect(QRect(0, 0, width(), 40), QColor(40, 70, 120));
        p.setPen(Qt::white);
        p.drawText(QRect(16, 0, width(), 40), Qt::AlignVCenter, QStringLiteral("收银台  -  POS"));
        p.setPen(QColor(60, 60, 60));
        const QStringList items{
            QStringLiteral("矿泉水 550ml      2 x 2.50"), QStringLiteral("面包           1 x 8.50"),
            QStringLiteral("牛奶 250ml       4 x 3.00"), QStringLiteral("口香糖          1 x 9.50")};
        for (int i = 0; i < items.size(); ++i)
            p.drawText(QPoint(40, 90 + i * 32), items.at(i));
        p.fillRect(amountRect(), Qt::white);
        p.setPen(QColor(20, 20, 20));
        QFont font = p.font();
        font.setPixelSize(44);
        font.setBold(true);
        p.setFont(font);
        p.drawText(amountRect(), Qt::AlignCenter, QStringLiteral("￥35.00"));
    }
};

void mouse(QWidget* widget, QEvent::Type type, const QPoint& pos) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

UISHOT_GROUP(capture) {
    bool ok = true;

    auto* search = new AutoSearchComDialog(nullptr);
    search->show();
    search->setDetectedData(QStringLiteral("1B 73 32 1B 51 41 33 35 2E 30 30 0D"), QStringLiteral("COM3"));
    search->setPortAmount(QStringLiteral("35.00"), QStringLiteral("COM3"));
    ok &= uishot::save(search, folder, QStringLiteral("port-search-found"));
    delete search;

    PosScreen pos;
    pos.show();
    QApplication::processEvents();
    auto* picker = new CaptureScreen();
    picker->show();
    const QRect area = pos.amountRect().adjusted(10, 10, -10, -10);
    mouse(picker, QEvent::MouseButtonPress, area.topLeft());
    mouse(picker, QEvent::MouseMove, area.center());
    mouse(picker, QEvent::MouseButtonRelease, area.bottomRight());
    ok &= uishot::save(picker, folder, QStringLiteral("capture-screen-selection"));
    delete picker;
    return ok;
}
