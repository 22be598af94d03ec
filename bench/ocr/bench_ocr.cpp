// The template recogniser against OpenCV's own template matching doing the same job: the same
// glyphs (cut by the recogniser's splitting), each compared with every template resized to the
// glyph's size, the best match giving the character. Both must read the strip right.
//
// Each way runs with OpenCV at one thread (as the recogniser sets it) and at OpenCV's default
// thread count, on an idle machine and with every core kept busy. Rounds of the ways are
// interleaved; the median and the spread (lowest to highest round) are printed.
//   bench_ocr [iterations per round] [rounds]
#include "AppPaths.h"
#include "DigitStrip.h"
#include "ocr/OpencvCore.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Template {
    QChar character;
    cv::Mat image;
};

// Cores kept busy while it lives.
class Load {
public:
    explicit Load(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long long x = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    }
    ~Load() {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

struct Way {
    const char* name;
    std::function<QString()> read;
    bool readsText;
    std::vector<double> micros; // one per round
};

QString matchPerGlyph(OpencvCore* core, const QImage& strip, const std::vector<Template>& templates) {
    QString text;
    cv::Mat resized;
    cv::Mat score;
    for (const cv::Mat& glyph : core->glyphs(strip)) {
        double best = -1;
        QChar character;
        for (const Template& t : templates) {
            cv::resize(t.image, resized, glyph.size(), 0, 0, cv::INTER_LINEAR);
            cv::threshold(resized, resized, 125, 255, cv::THRESH_BINARY);
            cv::matchTemplate(glyph, resized, score, cv::TM_SQDIFF);
            const double value = score.at<float>(0, 0);
            if (best < 0 || value < best) {
                best = value;
                character = t.character;
            }
        }
        if (best >= 0)
            text.append(character);
    }
    return text;
}

void print(const char* condition, std::vector<Way>& ways) {
    for (Way& way : ways) {
        std::sort(way.micros.begin(), way.micros.end());
        std::printf("| %-26s | %-40s | %9.1f | %8.1f - %-8.1f |\n", condition, way.name,
                    way.micros[way.micros.size() / 2], way.micros.front(), way.micros.back());
        way.micros.clear();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    const int defaultThreads = cv::getNumThreads();

    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    digitstrip::Style style;
    style.pixelSize = 30;
    digitstrip::writeTemplates(programDir.filePath("template/sans"), style, "sans");
    OpencvCore* core = OpencvCore::getInstance();
    core->reloadTemplates();

    std::vector<Template> templates;
    QDirIterator it(programDir.filePath("template"), {"*.png"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        templates.push_back(
            {QFileInfo(path).fileName().at(0), cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE)});
    }

    const QString amount = QStringLiteral("1234.50");
    const QImage strip = digitstrip::render(amount, style);
    std::vector<Way> ways = {
        {"OpencvCore::indentifyImage", [&] { return core->indentifyImage(strip, false).text; }, true, {}},
        {"glyphs + cv::matchTemplate per glyph",
         [&] { return matchPerGlyph(core, strip, templates); },
         true,
         {}},
        {"glyphs alone (shared by both)",
         [&] { return QString::number(core->glyphs(strip).size()); },
         false,
         {}},
    };
    for (Way& way : ways) {
        const QString text = way.read();
        if (way.readsText && text != amount) {
            std::fprintf(stderr, "%s read \"%s\", not \"%s\"\n", way.name, qPrintable(text),
                         qPrintable(amount));
            return 1;
        }
    }
    std::printf("strip %dx%d \"%s\", %zu templates, %d iterations x %d rounds, %u cores\n\n", strip.width(),
                strip.height(), qPrintable(amount), templates.size(), iterations, rounds,
                std::thread::hardware_concurrency());
    std::printf("| %-26s | %-40s | %9s | %-19s |\n", "condition", "way", "median us", "spread us");
    std::printf("|%s|%s|%s|%s|\n", std::string(28, '-').c_str(), std::string(42, '-').c_str(),
                std::string(11, '-').c_str(), std::string(21, '-').c_str());

    const auto measure = [&](const char* condition) {
        for (int round = 0; round < rounds; ++round) {
            for (Way& way : ways) {
                QElapsedTimer timer;
                timer.start();
                for (int i = 0; i < iterations; ++i)
                    way.read();
                way.micros.push_back(double(timer.nsecsElapsed()) / 1000.0 / iterations);
            }
        }
        print(condition, ways);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    char defaultName[64];
    char loadedDefaultName[64];
    std::snprintf(defaultName, sizeof defaultName, "no load added, %d threads", defaultThreads);
    std::snprintf(loadedDefaultName, sizeof loadedDefaultName, "all cores busy, %d threads", defaultThreads);

    cv::setNumThreads(1);
    measure("no load added, 1 thread");
    cv::setNumThreads(defaultThreads);
    measure(defaultName);
    {
        Load load(cores);
        cv::setNumThreads(1);
        measure("all cores busy, 1 thread");
        cv::setNumThreads(defaultThreads);
        measure(loadedDefaultName);
    }
    return 0;
}
