// GUI-thread time of one tick of the screen-digit capture on a 300 x 80 area: over an unchanged
// screen (a grab and its key) and over a changed one (a grab, its key and a recognition).
//   bench_capture [ticks]
#include "AppPaths.h"
#include "DigitStrip.h"
#include "capture/IdentityLogic.h"
#include "model/settings/SettingIdentify.h"
#include "ocr/OpencvCore.h"
#include "service/CacheManage.h"
#include "ui/KvUiManage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A shown window with one amount strip; offscreen, the desktop grab reads it.
class StripWindow : public QWidget {
public:
    explicit StripWindow(const QRect& geometry) {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }
    void showImage(const QImage& strip) {
        m_strip = strip;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(245, 245, 240));
        painter.drawImage(20, 20, m_strip);
    }

private:
    QImage m_strip;
};

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures figuresOf(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    Figures f;
    f.median = micros[micros.size() / 2];
    f.p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(10, atoi(argv[1])) : 300;

    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    digitstrip::Style style;
    style.pixelSize = 30;
    digitstrip::writeTemplates(programDir.filePath("template/sans"), style, "sans");
    OpencvCore::getInstance()->reloadTemplates();

    StripWindow window(QRect(100, 100, 400, 140));
    window.show();
    const QImage first = digitstrip::render(QStringLiteral("1234.50"), style);
    const QImage second = digitstrip::render(QStringLiteral("987.25"), style);
    window.showImage(first);
    QApplication::processEvents();

    SettingIdentify setting;
    setting.setIsOpenMonitor(true);
    setting.setType(SettingIdentify::ModeImage);
    CaptureData* area = setting.ensureCaptureData();
    area->setType(1);
    area->setX(120);
    area->setY(120);
    area->setWidth(300);
    area->setHeight(80);
    CacheManage::getInstance()->settingIdentify = &setting;

    QString last;
    QObject::connect(KvUiManage::getInstance(), &KvUiManage::request_Amount,
                     [&last](QString a) { last = a; });
    IdentityLogic* logic = IdentityLogic::getInstance();
    logic->startMonitor();
    logic->identifyTick();
    std::printf("area 300x80, first tick read \"%s\"\n", qPrintable(last));

    std::vector<double> unchanged;
    for (int i = 0; i < ticks; ++i) {
        QElapsedTimer timer;
        timer.start();
        logic->identifyTick();
        unchanged.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::vector<double> changed;
    for (int i = 0; i < ticks; ++i) {
        window.showImage(i % 2 == 0 ? second : first);
        QElapsedTimer timer;
        timer.start();
        logic->identifyTick();
        changed.push_back(timer.nsecsElapsed() / 1000.0);
    }
    logic->stopMonitor();

    const Figures same = figuresOf(unchanged);
    const Figures other = figuresOf(changed);
    std::printf("unchanged screen: median %8.1f us, 99th percentile %8.1f us (%d ticks)\n", same.median,
                same.p99, ticks);
    std::printf("changed screen:   median %8.1f us, 99th percentile %8.1f us (%d ticks)\n", other.median,
                other.p99, ticks);
    return last == QStringLiteral("1234.50") || last == QStringLiteral("987.25") ? 0 : 1;
}
