#include "SandboxProcess.h"
#include "SocketBackendMain.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "model/LoginResult.h"
#include "service/CacheManage.h"
#include "service/SocketAction.h"
#include "service/SocketTimings.h"

#include <QTemporaryDir>
#include <QtTest>

// The websocket verifies the service's certificate: a service whose certificate comes from a CA
// that neither the system nor the build trusts is never talked to.
class TestSocketTls : public QObject {
    Q_OBJECT

private slots:
    void untrustedServiceIsRefused() {
        QVERIFY(m_programDir.isValid());
        QTemporaryDir caDir;
        QVERIFY(caDir.isValid());
        QVERIFY(SandboxProcess::makeCa(caDir.path()));
        SandboxProcess sandbox(QStringList(), caDir.path());
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(sandbox.baseUrl(), sandbox.socketUrl()));
        SocketTimings timings;
        timings.reconnectMs = 100;
        timings.timedReconnectMs = 100;
        SocketTimings::set(timings);

        LoginResult* login = new LoginResult();
        login->setAccessToken(QStringLiteral("any"));
        CacheManage::getInstance()->replaceLoginResult(login);
        SocketAction* socket = SocketAction::getInstance();
        socket->connectSocket();
        // Every attempt fails at the handshake; the retries go on to the timed mode.
        QTRY_VERIFY_WITH_TIMEOUT(socket->isTimedReconnect(), 20000);
        QVERIFY(!socket->isLogin);
        QVERIFY(sandbox.requests(QStringLiteral("action:1000")).isEmpty());
        socket->closeAndReconnect(false, false);
        socket->stopPollTimer();
    }

private:
    TempProgramDir m_programDir;
};

PELTO_SOCKET_TEST_MAIN(TestSocketTls)
#include "tst_socket_tls.moc"
