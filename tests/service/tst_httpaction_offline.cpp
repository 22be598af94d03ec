#include "HttpTestSupport.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "service/CurlHelper.h"
#include "service/HttpAction.h"
#include "ui/LoadingDialog.h"

#include <QTcpServer>
#include <QtTest>

// The request layer pointed at a service that nobody runs: the refused connection reaches the
// caller once, as a network failure with libcurl's text, after the loading dialog was closed.
class TestHttpActionOffline : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        quint16 port = 0;
        {
            QTcpServer server;
            QVERIFY(server.listen(QHostAddress::LocalHost, 0));
            port = server.serverPort();
        }
        const QByteArray host = "localhost:" + QByteArray::number(port);
        QVERIFY(GlobalConst::setServiceAddressesForTesting("https://" + host, "wss://" + host));
    }

    void refusedConnection() {
        auto record = std::make_shared<CallbackRecord>();
        HttpAction::getInstance()->postWithLoading("/api/Staff/userList", QJsonObject{{"getTime", 1}},
                                                   QStringLiteral("加载中..."), CallbackRecord::into(record),
                                                   false);
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
        QTest::qWait(200);
        QCOMPARE(record->calls.size(), 1);
        QVERIFY(record->calls[0].onGuiThread);
        QCOMPARE(record->calls[0].status, RESPONSE_NETWORK_ERROR);
        const QString message = QStringLiteral("网络异常：") + CurlHelper::errorText(CURLE_COULDNT_CONNECT);
        QCOMPARE(record->calls[0].data.message, message);
        QCOMPARE(toastTexts(), QStringList{message});
        QTRY_VERIFY(!LoadingDialog::getInstance()->isVisible());
    }

private:
    TempProgramDir m_programDir;
};

QTEST_MAIN(TestHttpActionOffline)
#include "tst_httpaction_offline.moc"
