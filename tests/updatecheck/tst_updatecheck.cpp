// The update check against the sandbox: what the dialog shows, a new check dropping the old
// records, the command line given to Update, a failed start, the dialog's keys, and the real
// Update started by the program installing the packages into its folder.
#include "UpdateCheckSupport.h"

#include "SandboxProcess.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "model/UpdateData.h"
#include "service/CacheManage.h"
#include "shell/CheckUpdateDialog.h"
#include "shell/UpdateHelper.h"
#include "ui/LoadingDialog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace updatecheck;

namespace {

const QString kCheckPath = QStringLiteral("/api/Rest/checkUpdate");

CheckUpdateDialog* openDialog() {
    CheckUpdateDialog* found = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        auto* dialog = qobject_cast<CheckUpdateDialog*>(widget);
        if (dialog && dialog->isVisible())
            found = dialog;
    }
    return found;
}

QStringList versionLabels(CheckUpdateDialog* dialog) {
    QStringList texts;
    const QList<QLabel*> labels = dialog->findChild<QWidget*>("layoutContent")
                                      ->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel* label : labels)
        texts << label->text();
    return texts;
}

// True once the process has ended (gone, or a zombie nobody has collected yet).
bool processEnded(qint64 pid) {
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

private:
    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    QStringList m_started; // program and arguments of each start of Update
    int m_exits = 0;

    void closeDialogs() {
        while (CheckUpdateDialog* dialog = openDialog())
            dialog->close();
        QCoreApplication::processEvents();
    }

    bool runCheck(int bound) {
        UpdateHelper::checkUpdate(bound);
        return QTest::qWaitFor([]() { return openDialog() || !newToasts().isEmpty(); }, 15000);
    }

    void recordStarts(bool succeed) {
        UpdateHelper::setLauncherForTesting(
            [this, succeed](const QString& program, const QStringList& arguments) {
                m_started << QStringList(QStringList{program} + arguments).join('|');
                return succeed;
            });
    }

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
        UpdateHelper::wireHooks();
        UpdateHelper::setExitApp([this]() { ++m_exits; });
    }

    void init() {
        settle();
        closeDialogs();
        forgetToasts();
        QVERIFY(m_sandbox.control("reset").value("ok").toBool());
        m_started.clear();
        m_exits = 0;
        UpdateHelper::setLauncherForTesting(nullptr);
        CacheManage::getInstance()->settingProxy.setIsOpen(false);
    }

    void dialogShowsTheVersionsFound_data() {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("checks");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("two versions")
            << 0 << 3 << "发现新版本(V3.1.3-V3.2.0)"
            << QStringList{"■ V3.1.3", "修复若干问题，提升稳定性", "■ V3.2.0", "新增会员积分抵扣提示"};
        QTest::newRow("bound 7: one version")
            << 7 << 1 << "发现新版本(V3.1.3)" << QStringList{"■ V3.1.3", "修复若干问题，提升稳定性"};
    }
    void dialogShowsTheVersionsFound() {
        QFETCH(int, bound);
        QFETCH(QString, title);
        QFETCH(QStringList, labels);
        QVERIFY(runCheck(bound));
        CheckUpdateDialog* dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(!LoadingDialog::getInstance()->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("检查更新"));
        QCOMPARE(dialog->size(), QSize(400, 475));
        QCOMPARE(dialog->findChild<QLabel*>("lbTop")->text(), title);
        QCOMPARE(versionLabels(dialog), labels);
        QCOMPARE(dialog->findChild<QWidget*>("layoutContent")->findChild<QLabel*>()->whatsThis(),
                 QStringLiteral("theme_color"));
        QTEST(int(m_sandbox.requests(kCheckPath).size()), "checks");
        QCOMPARE(UpdateHelper::maxVersionCode, bound);
        QVERIFY(HttpAction::getInstance()->hooks.unwiredCalls.isEmpty());
    }

    void nothingNewerSaysSo() {
        QVERIFY(m_sandbox.control("update", QJsonObject{{"packages", QJsonArray()}}).value("ok").toBool());
        QVERIFY(runCheck(0));
        QVERIFY(!openDialog());
        QCOMPARE(newToasts(), QStringList{UpdateHelper::MSG_UP_TO_DATE});
        QVERIFY(!LoadingDialog::getInstance()->isVisible());
    }

    void newCheckDeletesTheOldRecordsFirst() {
        QVERIFY(runCheck(0));
        const QList<QPointer<UpdateData>> first = UpdateHelper::updateList;
        QCOMPARE(first.size(), 2);
        closeDialogs();
        UpdateHelper::checkUpdate(0);
        // Gone before any answer of the new check can arrive (answers come through this thread's
        // event loop; the request itself may already be on its way from the pool).
        for (const QPointer<UpdateData>& record : first)
            QVERIFY(record.isNull());
        QVERIFY(UpdateHelper::updateList.isEmpty());
        QVERIFY(!openDialog());
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(), 15000);
        QCOMPARE(UpdateHelper::updateList.size(), 2);
    }

    void commandLineOfUpdate_data() {
        QTest::addColumn<bool>("proxyOn");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("no proxy") << false << "10.0.0.9"
                                  << "1080" << QStringList();
        QTest::newRow("proxy without port") << true << "10.0.0.9"
                                            << "" << QStringList();
        QTest::newRow("proxy without address") << true << ""
                                               << "1080" << QStringList();
        QTest::newRow("proxy") << true << "10.0.0.9"
                               << "1080" << QStringList{"10.0.0.9", "1080"};
    }
    void commandLineOfUpdate() {
        QFETCH(bool, proxyOn);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QStringList, tail);
        SettingProxy& proxy = CacheManage::getInstance()->settingProxy;
        proxy.setIsOpen(proxyOn);
        proxy.setAddress(address);
        proxy.setPort(port);
        proxy.setUserName("bob");
        proxy.setPassword("s3cret");
        recordStarts(true);
        UpdateHelper::maxVersionCode = 8;
        UpdateHelper::startUpdate();
        const QStringList expected = QStringList{UpdateHelper::updateProgramPath(),
                                                 QString::fromLatin1(m_sandbox.baseUrl()),
                                                 QString::fromLatin1(m_sandbox.baseUrl()) + kCheckPath,
                                                 "pc_v3",
                                                 "6",
                                                 "8",
                                                 QCoreApplication::applicationFilePath()} +
                                     tail;
        QCOMPARE(m_started, QStringList{expected.join('|')});
        QVERIFY(!m_started.first().contains("bob") && !m_started.first().contains("s3cret"));
        QCOMPARE(m_exits, 1);
        QCOMPARE(UpdateHelper::updateProgramPath(), m_programDir.filePath("Update"));
    }

    void failedStartKeepsTheDialog() {
        QVERIFY(runCheck(0));
        CheckUpdateDialog* dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(!QFile::exists(UpdateHelper::updateProgramPath())); // the real start fails
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnConfirm"), Qt::LeftButton);
        QCOMPARE(newToasts(), QStringList{UpdateHelper::MSG_START_FAILED});
        QCOMPARE(openDialog(), dialog);
        QCOMPARE(m_exits, 0);
    }

    void enterUpdatesAndEscCloses() {
        recordStarts(true);
        QVERIFY(runCheck(0));
        CheckUpdateDialog* dialog = openDialog();
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Return);
        QCOMPARE(m_started.size(), 1);
        QCOMPARE(m_exits, 1);
        QCOMPARE(openDialog(), dialog); // it stays until the program ends
        QPointer<CheckUpdateDialog> guard(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull()); // closed and deleted
        QCOMPARE(m_started.size(), 1);
    }

    void cancelClosesWithoutStarting() {
        recordStarts(true);
        QVERIFY(runCheck(0));
        QPointer<CheckUpdateDialog> dialog = openDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(m_started.isEmpty());
    }

    // The real Update, started by the program from a temporary program folder, installs the
    // sandbox's packages there; the test ends the process it started.
    void updateProgramInstallsThePackages() {
        const QString program = m_programDir.filePath("Update");
        QVERIFY(QFile::copy(QStringLiteral(UPDATE_PROGRAM_FILE), program));
        QVERIFY(QDir().mkpath(m_programDir.filePath("changelog")));
        QFile obsolete(m_programDir.filePath("changelog/obsolete.txt"));
        QVERIFY(obsolete.open(QIODevice::WriteOnly) && obsolete.write("old") == 3);
        obsolete.close();
        qint64 pid = 0;
        UpdateHelper::setLauncherForTesting([&pid](const QString& file, const QStringList& arguments) {
            return QProcess::startDetached(file, arguments, QFileInfo(file).path(), &pid);
        });
        UpdateHelper::maxVersionCode = 0;
        UpdateHelper::startUpdate();
        QCOMPARE(m_exits, 1);
        QVERIFY(pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_programDir.filePath("changelog/3.2.0.txt")) &&
                                     !QFile::exists(m_programDir.filePath("update.zip")),
                                 60000);
        QVERIFY(QFile::exists(m_programDir.filePath("changelog/3.1.3.txt")));
        QVERIFY(!QFile::exists(m_programDir.filePath("changelog/obsolete.txt")));
        QCOMPARE(m_sandbox.requests(kCheckPath).size(), 3);
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), 10000);
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
