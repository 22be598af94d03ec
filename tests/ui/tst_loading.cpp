// The spinner's ring and the loading dialog: showing, closing from other threads, the
// self-closing countdown and the placement.

#include "AppInfo.h"
#include "TempProgramDir.h"
#include "UiTestForms.h"
#include "model/GlobalConst.h"
#include "ui/DialogManage.h"
#include "ui/KvRunnable.h"
#include "ui/Loading.h"
#include "ui/LoadingDialog.h"
#include "ui/UiTimings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QtTest>

namespace {

void onPoolThread(std::function<void()> task) {
    QThreadPool::globalInstance()->start(new KvRunnable(std::move(task)));
    QThreadPool::globalInstance()->waitForDone();
}

QPoint screenMiddleFor(const QWidget* w) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return QPoint((screen.width() - w->width()) / 2, screen.height() / 2);
}

} // namespace

class TestLoading : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;

private slots:
    void initTestCase() {
        initAppResources();
        UiTimings timings;
        timings.loadingTickMs = 10;
        timings.loadingTicks = 30;
        UiTimings::set(timings);
    }

    void spinnerIsThemeBlue() {
        // The UI framework keeps its own copy of the build's theme colour.
        QCOMPARE(Loading().color(), GlobalConst::THEME_COLOR);
    }

    // Runs first: the dialog does not exist yet.
    void closeSentBeforeTheShowLeavesNothingOnScreen() {
        bool gotInstance = true;
        onPoolThread([&gotInstance]() {
            gotInstance = LoadingDialog::getInstance() != nullptr; // never made off the GUI thread
            LoadingDialog::closeFromAnyThread();
        });
        QVERIFY(!gotInstance);
        DialogManage::showLoading(QStringLiteral("查询中"));
        LoadingDialog* dialog = LoadingDialog::getInstance();
        QVERIFY(dialog->isVisible());
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(!dialog->isSpinning());

        // The same once the dialog exists.
        onPoolThread([]() { LoadingDialog::closeFromAnyThread(); });
        DialogManage::showLoading(QStringLiteral("查询中"));
        QTRY_VERIFY(!dialog->isVisible());
    }

    void closeFromAPoolThreadRunsOnTheGuiThread() {
        DialogManage::showLoading(QStringLiteral("加载中..."));
        LoadingDialog* dialog = LoadingDialog::getInstance();
        QVERIFY(dialog->isVisible() && dialog->isSpinning());
        QCOMPARE(dialog->size(), QSize(247, 73));
        QCOMPARE(dialog->windowFlags() & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
                 Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        onPoolThread([dialog]() { emit dialog->closeToUi(); });
        QVERIFY(dialog->isVisible()); // queued: not closed on the emitting thread
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(!dialog->isSpinning());
        DialogManage::hideLoading(); // closing a hidden dialog does nothing
        QVERIFY(!dialog->isVisible());
    }

    void aSecondShowReplacesTheTextAndRestartsTheCountdown() {
        DialogManage::showLoading(QStringLiteral("交班统计中..."));
        LoadingDialog* dialog = LoadingDialog::getInstance();
        QTRY_VERIFY(dialog->countdown() < 25);
        dialog->showText(
            QStringLiteral("一段很长很长的提示文字，一段很长很长的提示文字，一段很长很长的提示文字"));
        QCOMPARE(dialog->countdown(), 30);
        QCOMPARE(dialog->text().left(4), QStringLiteral("一段很长"));
        QCOMPARE(dialog->size(), QSize(247, 73)); // a long text wraps inside the panel
        // Nobody closes it: it closes by itself and the spinner stops.
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(dialog->countdown() <= 0);
        QVERIFY(!dialog->isSpinning());
    }

    void placement() {
        LoadingDialog* dialog = LoadingDialog::getInstance();
        KvUiManage* ui = KvUiManage::getInstance();
        FormA form(nullptr);
        ui->currentForm = &form;

        form.setFixedSize(400, 300);
        form.move(100, 50);
        form.hide();
        dialog->showText(QStringLiteral("a")); // form hidden
        QCOMPARE(dialog->pos(), screenMiddleFor(dialog));
        dialog->close();

        form.show();
        form.move(100, 50);
        dialog->showText(QStringLiteral("b"));
        QCOMPARE(dialog->pos(), QPoint(100 + (400 - 247) / 2, 50 + (300 - 73) / 2));
        dialog->close();

        form.move(0, 0); // at the origin: the screen's middle
        dialog->showText(QStringLiteral("c"));
        QCOMPARE(dialog->pos(), screenMiddleFor(dialog));
        dialog->close();

        form.setFixedSize(200, 300); // narrower than the dialog
        form.move(10, 20);
        dialog->showText(QStringLiteral("d"));
        const int screenWidth = QGuiApplication::primaryScreen()->size().width();
        QCOMPARE(dialog->pos(), QPoint(10 + (screenWidth - 247) / 2, 20 + (300 - 73) / 2));
        dialog->close();
        ui->currentForm = nullptr;
    }

    void spinnerRing() {
        Loading spinner;
        spinner.resize(34, 34);
        spinner.show();
        QCOMPARE(spinner.orbitRadius(), 13.0f);
        const QList<float>& radii = spinner.dotRadii();
        QCOMPARE(radii.size(), 8);
        QCOMPARE(radii.first(), 3.0f);
        QVERIFY(qAbs(radii.at(1) - 2.714f) < 1e-3);
        QVERIFY(qAbs(radii.last() - 1.0f) < 1e-5);
        // Dot 0 at the right, then clockwise on screen: dot 2 at the bottom.
        const QList<QPointF>& centres = spinner.dotCentres();
        QVERIFY(qAbs(centres.at(0).x() - 30) < 1e-3 && qAbs(centres.at(0).y() - 17) < 1e-3);
        QVERIFY(qAbs(centres.at(2).x() - 17) < 1e-3 && qAbs(centres.at(2).y() - 30) < 1e-3);

        // A new count takes effect at the next resize; painting in between stays in range.
        spinner.setDotCount(1); // taken as 2
        spinner.setColor(Qt::red);
        spinner.refresh();
        QCOMPARE(spinner.dotRadii().size(), 8);
        spinner.resize(40, 40);
        QCOMPARE(spinner.dotRadii().size(), 2);

        const int before = spinner.frame();
        spinner.start();
        QTRY_VERIFY(spinner.frame() >= before + 3);
        spinner.stop();
        QVERIFY(!spinner.isRunning());
    }
};

QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
