// The log upload verifies the service's certificate: to a service whose certificate comes from a
// CA that neither the system nor the build trusts, nothing is uploaded.
#include "UpdateCheckSupport.h"

#include "SandboxProcess.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "model/LoginResult.h"
#include "service/CacheManage.h"
#include "shell/UpdateHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace updatecheck;

class TestLogUploadTls : public QObject {
    Q_OBJECT

private slots:
    void untrustedServiceGetsNothing() {
        QVERIFY(m_programDir.isValid());
        QTemporaryDir caDir;
        QVERIFY(SandboxProcess::makeCa(caDir.path()));
        SandboxProcess sandbox(QStringList(), caDir.path());
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(sandbox.baseUrl(), sandbox.socketUrl()));
        auto* login = new LoginResult();
        login->setAccessToken(QStringLiteral("any"));
        CacheManage::getInstance()->replaceLoginResult(login);
        QVERIFY(QDir().mkpath(m_programDir.filePath("Log")));
        QFile log(m_programDir.filePath("Log/2024-01-01.log"));
        QVERIFY(log.open(QIODevice::WriteOnly) && log.write("line\r\n") == 6);
        log.close();

        UpdateHelper::uploadLog();
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateHelper::isUploading(), 20000);
        const QStringList toasts = newToasts();
        QCOMPARE(toasts.size(), 1);
        QVERIFY2(toasts.first().startsWith(UpdateHelper::MSG_UPLOAD_FAILED) &&
                     toasts.first() != UpdateHelper::MSG_UPLOAD_FAILED,
                 qPrintable(toasts.first()));
        QVERIFY(sandbox.requests(QStringLiteral("/api/Log/uploadLog")).isEmpty());
        QVERIFY(sandbox.controlGet("uploads").value("uploads").toArray().isEmpty());
        QVERIFY(!QFile::exists(m_programDir.filePath("log.zip")));
    }

private:
    TempProgramDir m_programDir;
};

QTEST_MAIN(TestLogUploadTls)
#include "tst_logupload_tls.moc"
