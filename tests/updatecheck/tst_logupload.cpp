// The log upload against the sandbox: what is sent (the log folder and a copy of the settings
// without secrets, signed, as "log.zip"), the answers and failures the cashier is told of, and the
// files that go afterwards.
#include "UpdateCheckSupport.h"

#include "SandboxProcess.h"
#include "Socks5Recorder.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "service/CacheManage.h"
#include "shell/UpdateHelper.h"
#include "ui/LoadingDialog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace updatecheck;

namespace {

const QString kUploadPath = QStringLiteral("/api/Log/uploadLog");

const QByteArray kSettings = "[SettingLogin]\n"
                             "account=cashier01\n"
                             "psw=U2VjcmV0TG9naW5QYXNzd29yZA==\n"
                             "remindPsw=true\n"
                             "\n"
                             "[SettingProxy]\n"
                             "isOpen=false\n"
                             "address=10.0.0.9\n"
                             "userName=proxyuser\n"
                             " psw = UHJveHlQYXNzd29yZA==\n"
                             "\n"
                             "[SettingSystem]\n"
                             "opacity=90\n"
                             "psw_hint=kept\n";

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

class TestLogUpload : public QObject {
    Q_OBJECT

private:
    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;

    // Uploads and waits for the toast that tells the outcome.
    QString upload() {
        UpdateHelper::uploadLog();
        if (!QTest::qWaitFor([]() { return !UpdateHelper::isUploading(); }, 20000))
            return QStringLiteral("<still uploading>");
        const QStringList toasts = newToasts();
        return toasts.size() == 1 ? toasts.first() : toasts.join(QStringLiteral(" | "));
    }

    bool uploadFilesGone() const {
        return !QFile::exists(m_programDir.filePath("log.zip")) &&
               !QFile::exists(m_programDir.filePath("Log/config.ini"));
    }

    QJsonArray uploads() { return m_sandbox.controlGet("uploads").value("uploads").toArray(); }

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
        QVERIFY(login());
    }

    void init() {
        settle();
        forgetToasts();
        QVERIFY(m_sandbox.control("fault", QJsonObject{{"clear", true}}).value("ok").toBool());
        QVERIFY(m_sandbox.control("scenario", QJsonObject{{"delay_ms", 0}}).value("ok").toBool());
        UpdateHelper::setUploadTimeoutForTesting(0);
        QVERIFY(writeFile(m_programDir.filePath("config.ini"), kSettings));
        QVERIFY(writeFile(m_programDir.filePath("Log/2024-01-01.log"),
                          "2024-01-01 10:00:00,000 [info] 开始\r\n"));
    }

    void uploadSendsTheLogsWithoutSecrets() {
        // A copy left by an interrupted upload, with a password, is not what goes out.
        QVERIFY(writeFile(m_programDir.filePath("Log/config.ini"), "[SettingLogin]\npsw=old\n"));
        const int before = uploads().size();
        QCOMPARE(upload(), UpdateHelper::MSG_UPLOADED);
        QVERIFY(!LoadingDialog::getInstance()->isVisible());
        QVERIFY(uploadFilesGone());

        const QJsonArray all = uploads();
        QCOMPARE(all.size(), before + 1);
        const QJsonObject sent = all.last().toObject();
        QCOMPARE(sent.value("filename").toString(), QStringLiteral("log.zip"));
        QCOMPARE(sent.value("user").toString(), QStringLiteral("cashier01"));
        QStringList entries;
        const QJsonArray names = sent.value("entries").toArray();
        for (const QJsonValue& name : names)
            entries << name.toString();
        entries.sort();
        QCOMPARE(entries, QStringList({"2024-01-01.log", "config.ini"}));

        const QJsonObject copy = m_sandbox.controlGet(
            QStringLiteral("uploads/%1/entry?name=config.ini").arg(sent.value("id").toInt()));
        // The copy keeps the system's line ends: CR LF on Windows.
        const QString text =
            copy.value("text").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(text, QStringLiteral("[SettingLogin]\naccount=cashier01\nremindPsw=true\n\n[SettingProxy]\n"
                                      "isOpen=false\naddress=10.0.0.9\n\n[SettingSystem]\nopacity=90\n"
                                      "psw_hint=kept\n"));
        // The settings file itself is untouched.
        QFile settings(m_programDir.filePath("config.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), kSettings);

        // Signed over "[]", with the headers in their order and no body header.
        const QJsonObject request = m_sandbox.requests(kUploadPath).last().toObject();
        QCOMPARE(request.value("verdict").toString(), QStringLiteral("ok"));
        QStringList headerNames;
        const QJsonArray headers = request.value("headers").toArray();
        for (const QJsonValue& header : headers)
            headerNames << header.toArray().at(0).toString();
        const QStringList order{"accessToken", "appType", "appVersion", "lang",    "nonceStr",
                                "timestamp",   "uuid",    "sign",       "isCamel", "user-agent"};
        int last = -1;
        for (const QString& name : order) {
            const int at = headerNames.indexOf(name);
            QVERIFY2(at > last, qPrintable(name + ": " + headerNames.join(',')));
            last = at;
        }
        QVERIFY(!headerNames.contains("body"));
    }

    void failuresAreTold_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("message"); // the toast begins with it
        QTest::newRow("HTML page") << QJsonObject{{"kind", "html"}} << "上传失败：服务器出错";
        QTest::newRow("empty reply") << QJsonObject{{"kind", "empty"}} << "上传失败：服务器出错";
        QTest::newRow("refused") << QJsonObject{{"kind", "status"},
                                                {"status", 0},
                                                {"message", "存储空间不足"}}
                                 << "上传失败：存储空间不足";
        QTest::newRow("HTTP 500") << QJsonObject{{"kind", "http500"}} << "上传失败：";
        // Every attempt dropped: the network layer may send once more by itself.
        QTest::newRow("connection dropped") << QJsonObject{{"kind", "drop"}, {"times", 0}} << "上传失败：";
        // Held by the service until the next test clears its faults: only the time-out answers.
        QTest::newRow("no answer within the time-out")
            << QJsonObject{{"kind", "delay"}, {"hold", true}, {"times", 0}} << "上传失败：网络超时";
    }
    void failuresAreTold() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, message);
        // A short time-out only where no answer comes: every other fault is answered, however
        // long the answer takes.
        if (fault.value("hold").toBool())
            UpdateHelper::setUploadTimeoutForTesting(500);
        fault.insert("path", kUploadPath);
        QVERIFY(m_sandbox.control("fault", fault).value("ok").toBool());
        const QString toast = upload();
        QVERIFY2(toast.startsWith(message) && toast != UpdateHelper::MSG_UPLOAD_FAILED, qPrintable(toast));
        QVERIFY(!LoadingDialog::getInstance()->isVisible());
        QVERIFY(uploadFilesGone());
    }

    void oneUploadAtATime() {
        QVERIFY(
            m_sandbox
                .control("fault", QJsonObject{{"path", kUploadPath}, {"kind", "delay"}, {"delay_ms", 500}})
                .value("ok")
                .toBool());
        const int before = uploads().size();
        UpdateHelper::uploadLog();
        UpdateHelper::uploadLog();
        QCOMPARE(newToasts(), QStringList{UpdateHelper::MSG_UPLOAD_RUNNING});
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateHelper::isUploading(), 20000);
        QStringList toasts = newToasts();
        toasts.sort();
        QCOMPARE(toasts, QStringList({UpdateHelper::MSG_UPLOADED, UpdateHelper::MSG_UPLOAD_RUNNING}));
        QCOMPARE(uploads().size(), before + 1);
    }

    void zipFailureIsTold() {
        QVERIFY(QDir(m_programDir.filePath("Log")).removeRecursively());
        QVERIFY(QFile::remove(m_programDir.filePath("config.ini")));
        const int requests = m_sandbox.requests(kUploadPath).size();
        QCOMPARE(upload(), UpdateHelper::MSG_ZIP_FAILED);
        QVERIFY(!LoadingDialog::getInstance()->isVisible());
        QCOMPARE(m_sandbox.requests(kUploadPath).size(), requests);
    }

    void uploadGoesThroughTheSavedProxy() {
        Socks5Recorder proxy(quint16(m_sandbox.httpsPort()));
        QVERIFY(proxy.startListening());
        SettingProxy& setting = CacheManage::getInstance()->settingProxy;
        setting.setIsOpen(true);
        setting.setAddress("127.0.0.1");
        setting.setPort(QString::number(proxy.port()));
        setting.setUserName("bob");
        setting.setPassword("s3cret");
        const QString toast = upload();
        setting.setIsOpen(false);
        QCOMPARE(toast, UpdateHelper::MSG_UPLOADED);
        QVERIFY(proxy.wait(15000));
        QCOMPARE(proxy.record().user, QByteArray("bob"));
        QCOMPARE(proxy.record().password, QByteArray("s3cret"));
        QVERIFY(proxy.record().relayed);
    }

    void nothingIsSentWhileLoggedOut() {
        CacheManage::getInstance()->closeAll();
        const int requests = m_sandbox.requests(kUploadPath).size();
        UpdateHelper::uploadLog();
        QCOMPARE(newToasts(), QStringList{UpdateHelper::MSG_NOT_LOGGED_IN});
        QVERIFY(!UpdateHelper::isUploading());
        QCOMPARE(m_sandbox.requests(kUploadPath).size(), requests);
        QVERIFY(!QFile::exists(m_programDir.filePath("log.zip")));
    }
};

QTEST_MAIN(TestLogUpload)
#include "tst_logupload.moc"
