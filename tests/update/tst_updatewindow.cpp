// Update's start and window: the command line, the start failure box, what the window offers
// before and after the end of a run, and the start of the main program beside Update.
#include "UpdateTestSupport.h"

#include "QtUpdateExe.h"
#include "UpdateArgs.h"
#include "UpdateHelper.h"
#include "UpdateProgram.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace updater;
using namespace updatetest;

namespace {

const QString kBase = QStringLiteral("https://pay.example.com");
const QString kCheck = QStringLiteral("https://pay.example.com/api/Rest/checkUpdate");

} // namespace

class TestUpdateWindow : public QObject {
    Q_OBJECT

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_program;
    QTcpServer m_silent; // accepts and never answers: a run that has not ended

    UpdateArgs argsFor(const QString& checkUrl, const QString& newest, const QString& appPath) {
        UpdateArgs args;
        UpdateArgs::parse({kBase, checkUrl, "pc_v3", "6", newest, appPath}, m_program, &args);
        return args;
    }
    // A run that ends as soon as it starts: the installed version is the newest known.
    UpdateArgs endingArgs(const QString& appPath) { return argsFor(kCheck, "6", appPath); }
    UpdateArgs hangingArgs() {
        return argsFor(QStringLiteral("https://127.0.0.1:%1/api/Rest/checkUpdate").arg(m_silent.serverPort()),
                       "0", standIn());
    }

    static QString mainProgramName() {
#ifdef Q_OS_WIN
        return QStringLiteral("PeltoDesk.exe");
#else
        return QStringLiteral("PeltoDesk");
#endif
    }
    QString standIn() const {
        return m_program + "/" + mainProgramName();
    }
    // The main program's stand-in at path: a program built with the tests that writes "marker"
    // beside itself when it runs, or (startable false) a file that no system can start.
    static void makeStandIn(const QString& path, bool startable) {
        if (startable) {
            QVERIFY(QFile::copy(
                QCoreApplication::applicationDirPath() + "/update_stand_in_main" + exeSuffix(), path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        } else {
            QVERIFY(writeFile(path, "not a program\n"));
        }
    }
    void makeStandIn(bool startable) {
        makeStandIn(standIn(), startable);
    }
    static QString exeSuffix() {
#ifdef Q_OS_WIN
        return QStringLiteral(".exe");
#else
        return QString();
#endif
    }

    // Enter as the system reports it: the key with its Windows virtual-key code (13).
    static void pressEnter(QWidget* window) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 0x1c, 13, 0, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 0x1c, 13, 0,
                          QStringLiteral("\r"));
        QApplication::sendEvent(window, &press);
        QApplication::sendEvent(window, &release);
    }

    static QLabel* label(QWidget* window, const char* name) {
        return window->findChild<QLabel*>(name);
    }
    static QPushButton* button(QWidget* window, const char* name) {
        return window->findChild<QPushButton*>(name);
    }

private slots:
    void initTestCase() {
        initUpdateResources();
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));
    }

    void init() {
        m_dir.reset(new QTemporaryDir);
        m_program = m_dir->filePath("program");
        QVERIFY(QDir().mkpath(m_program));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<int>("port");
        const QStringList six{kBase, kCheck, "pc_v3", "6", "8", "/opt/pelto/PeltoDesk"};
        QTest::newRow("five") << QStringList(six.mid(0, 5)) << false << false << 0;
        QTest::newRow("six") << six << true << false << 0;
        QTest::newRow("seven: a host without a port") << six + QStringList{"10.0.0.1"} << true << false << 0;
        QTest::newRow("eight") << six + QStringList{"10.0.0.1", "1080"} << true << true << 1080;
        QTest::newRow("eight, port not a number")
            << six + QStringList{"10.0.0.1", "socks"} << true << true << 0;
        QStringList plain = six;
        plain[1] = "http://pay.example.com/api/Rest/checkUpdate";
        QTest::newRow("check address not https") << plain << false << false << 0;
        plain[1] = "https:///api/Rest/checkUpdate";
        QTest::newRow("check address without host") << plain << false << false << 0;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, usable);
        QFETCH(bool, proxy);
        QFETCH(int, port);
        UpdateArgs args;
        QCOMPARE(UpdateArgs::parse(arguments, m_program, &args), usable);
        if (!usable)
            return;
        QCOMPARE(args.checkUpdateUrl, arguments.at(1));
        QCOMPARE(args.clientType, QStringLiteral("pc_v3"));
        QCOMPARE(args.maxVersionCode, QStringLiteral("8"));
        QCOMPARE(args.appPath, QStringLiteral("/opt/pelto/PeltoDesk"));
        QCOMPARE(args.signKey.size(), 32);
        QCOMPARE(args.useProxy, proxy);
        QCOMPARE(int(args.proxyPort), port);
        QCOMPARE(args.proxy().type(), proxy ? QNetworkProxy::Socks5Proxy : QNetworkProxy::NoProxy);
    }

    void tooFewArgumentsShowTheBoxAndNoWindow() {
        QString title, text;
        QTimer::singleShot(0, this, [&title, &text]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        QVERIFY(!UpdateProgram::start({kBase, kCheck, "pc_v3", "6", "8"}, m_program));
        QCOMPARE(title, QStringLiteral("温馨提示"));
        QCOMPARE(text, UpdateProgram::MSG_START_FAILED);
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            QVERIFY(!qobject_cast<QtUpdateExe*>(window));
    }

    void enterDoesNothingBeforeTheEnd() {
        makeStandIn(true);
        const UpdateArgs args = hangingArgs();
        UpdateHelper helper(args);
        QtUpdateExe window(&helper, args);
        QCOMPARE(window.size(), QSize(378, 168));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(m_silent.hasPendingConnections()); // the run has started
        QCOMPARE(label(&window, "lbMsg")->text(), QtUpdateExe::MSG_CHECKING);
        QCOMPARE(label(&window, "lbDownCount")->text(), QStringLiteral("0/0"));
        QVERIFY(!button(&window, "btnEnter")->isVisible());
        QVERIFY(!button(&window, "btnClose")->isVisible());

        pressEnter(&window);
        window.close(); // not while files may be moving
        QTest::qWait(100);
        QVERIFY(window.isVisible());
        QVERIFY(!QFile::exists(m_program + "/marker"));
        delete m_silent.nextPendingConnection();
    }

    void enterStartsTheMainProgramAfterTheEnd() {
        makeStandIn(true);
        const UpdateArgs args = endingArgs(standIn());
        UpdateHelper helper(args);
        QtUpdateExe window(&helper, args);
        QSignalSpy messages(&helper, &UpdateHelper::updateMsg);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label(&window, "lbMsg")->text(), UpdateHelper::MSG_UP_TO_DATE);
        QVERIFY(button(&window, "btnEnter")->isVisible());
        QVERIFY(button(&window, "btnClose")->isVisible());

        // A second show (after the system hid the window) starts no second run.
        window.hide();
        window.show();
        QCOMPARE(messages.count(), 1);

        pressEnter(&window);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_program + "/marker"), 15000);
        QVERIFY(readFile(m_program + "/marker").startsWith("started\n"));
        QVERIFY(!window.isVisible()); // Update ends
    }

    void onlyTheMainProgramBesideUpdateIsStarted_data() {
        QTest::addColumn<QString>("appPath");
        QTest::addColumn<bool>("startable");
        QTest::addColumn<QString>("message");
        QTest::newRow("another program") << "@test@" << true << QtUpdateExe::MSG_START_REFUSED;
        QTest::newRow("a same-named program elsewhere")
            << "@dir@/" + mainProgramName() << true << QtUpdateExe::MSG_START_REFUSED;
        QTest::newRow("the main program does not start")
            << "@program@/" + mainProgramName() << false << QtUpdateExe::MSG_START_FAILED;
    }
    void onlyTheMainProgramBesideUpdateIsStarted() {
        QFETCH(QString, appPath);
        QFETCH(bool, startable);
        QFETCH(QString, message);
        appPath.replace("@test@", QCoreApplication::applicationFilePath())
            .replace("@dir@", m_dir->path())
            .replace("@program@", m_program);
        makeStandIn(startable);
        makeStandIn(m_dir->filePath(mainProgramName()), true);
        const UpdateArgs args = endingArgs(appPath);
        UpdateHelper helper(args);
        QtUpdateExe window(&helper, args);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(button(&window, "btnEnter"), Qt::LeftButton);
        QCOMPARE(label(&window, "lbMsg")->text(), message);
        QVERIFY(window.isVisible()); // the cashier can still close it
        QTest::qWait(100);
        QVERIFY(!QFile::exists(m_program + "/marker") && !QFile::exists(m_dir->filePath("marker")));
        QTest::mouseClick(button(&window, "btnClose"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    // A message that names a path longer than the window is wide, without a space in it, wraps
    // inside the path (a label that wraps at spaces only would need the path's width), and the
    // path stays exactly as it is.
    void longPathWrapsInside() {
        const UpdateArgs args = endingArgs(standIn());
        UpdateHelper helper(args);
        QtUpdateExe window(&helper, args);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(label(&window, "lbMsg")->text(), UpdateHelper::MSG_UP_TO_DATE);
        const QString path =
            QStringLiteral("C:\\Users\\cashier01\\AppData\\Local\\Programs\\PeltoDesk\\.update-a1B2c3\\old");
        const QString message = UpdateHelper::MSG_NOT_RESTORED.arg(path);
        emit helper.updateMsg(message);
        QLabel* shown = label(&window, "lbMsg");
        QCOMPARE(shown->text(), message);
        QVERIFY(shown->fontMetrics().horizontalAdvance(path) > shown->width());
        QVERIFY2(
            shown->minimumSizeHint().width() <= shown->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(shown->minimumSizeHint().width()).arg(shown->width())));
        const int lines = shown->heightForWidth(shown->width()) / shown->fontMetrics().lineSpacing();
        QVERIFY2(lines >= 2 && lines <= 4, qPrintable(QString::number(lines)));
        QCOMPARE(window.size(), QSize(378, 168));
    }

    void progressFollowsTheDownload() {
        const UpdateArgs args = endingArgs(standIn());
        UpdateHelper helper(args);
        QtUpdateExe window(&helper, args);
        auto* bar = window.findChild<QProgressBar*>("progressBar");
        emit helper.updatePercent(300, 1200);
        QCOMPARE(bar->maximum(), 1200);
        QCOMPARE(bar->value(), 300);
        emit helper.updatePercent(5, -1); // size not known: a busy bar
        QCOMPARE(bar->maximum(), 0);
        emit helper.updateCount("1/2");
        QCOMPARE(label(&window, "lbDownCount")->text(), QStringLiteral("1/2"));
    }
};

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
