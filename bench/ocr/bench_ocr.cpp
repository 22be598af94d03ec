// Recognition time of a typical amount strip by the template recogniser, against OpenCV's own
// template matching (every template slid over the same thresholded strip).
//   bench_ocr [iterations]
#include "AppPaths.h"
#include "DigitStrip.h"
#include "ocr/OpencvCore.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median time of one call in microseconds, over rounds of iterations.
double medianMicros(int iterations, const std::function<void()>& call) {
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < iterations; ++i)
            call();
        rounds.push_back(double(timer.nsecsElapsed()) / 1000.0 / iterations);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    digitstrip::Style style;
    style.pixelSize = 30;
    digitstrip::writeTemplates(programDir.filePath("template/sans"), style, "sans");
    OpencvCore* core = OpencvCore::getInstance();
    core->reloadTemplates();

    const QString amount = QStringLiteral("1234.50");
    const QImage strip = digitstrip::render(amount, style);
    const QString recognised = core->indentifyImage(strip, false).text;
    std::printf("strip %dx%d \"%s\", %d templates, recognised \"%s\"\n", strip.width(), strip.height(),
                qPrintable(amount), core->templateCount(), qPrintable(recognised));

    const double ours = medianMicros(iterations, [&] { core->indentifyImage(strip, false); });

    // The same strip thresholded as the recogniser does, and the same templates.
    cv::Mat grey;
    cv::cvtColor(OpencvCore::qImageToMat(strip), grey, cv::COLOR_BGRA2GRAY);
    cv::threshold(grey, grey, 155, 255, cv::THRESH_BINARY_INV);
    std::vector<cv::Mat> templates;
    QDirIterator it(programDir.filePath("template"), {"*.png"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        templates.push_back(cv::imread(it.next().toStdString(), cv::IMREAD_GRAYSCALE));
    cv::Mat scores;
    const double matching = medianMicros(iterations, [&] {
        for (const cv::Mat& t : templates) {
            if (t.rows > grey.rows || t.cols > grey.cols)
                continue;
            cv::matchTemplate(grey, t, scores, cv::TM_SQDIFF);
            double minValue = 0;
            cv::minMaxLoc(scores, &minValue);
        }
    });
    // The conversion and thresholding alone, which both ways share.
    const double preparing = medianMicros(iterations, [&] {
        cv::Mat g;
        cv::cvtColor(OpencvCore::qImageToMat(strip), g, cv::COLOR_BGRA2GRAY);
        cv::threshold(g, g, 155, 255, cv::THRESH_BINARY_INV);
    });

    std::printf("OpencvCore::indentifyImage      %9.1f us per strip\n", ours);
    std::printf("cv::matchTemplate, %2zu templates %9.1f us per strip (+%.1f us to prepare the strip)\n",
                templates.size(), matching, preparing);
    return recognised == amount ? 0 : 1;
}
