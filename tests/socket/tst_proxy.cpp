#include "EncryptUtil.h"
#include "PixmapUtil.h"
#include "SandboxProcess.h"
#include "SocketBackendMain.h"
#include "Socks5Recorder.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "model/LoginResult.h"
#include "service/CacheManage.h"
#include "service/CurlHelper.h"
#include "service/ProxyDialog.h"
#include "service/ProxyManage.h"
#include "service/SettingHelper.h"
#include "service/SocketAction.h"
#include "service/SocketTimings.h"
#include "ui/Button.h"
#include "ui/Toast.h"
#include "ui/UiTimings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QtTest>

namespace {

// On a loaded machine under the sanitizers the first websocket connection of the process took
// over 10 s (its TLS set-up comes before it reaches the proxy), longer than the program's connect
// time-out; the proxy stand-in relays one connection only, so an abandoned attempt is not tried
// again. The time-out itself is measured by tst_socketaction; here the bounds are generous.
constexpr int kWaitMs = 60000;

// The toasts on screen.
QStringList toasts() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (Toast* toast = qobject_cast<Toast*>(widget))
            if (toast->isVisible())
                texts.append(toast->text());
    }
    return texts;
}

void closeTopLevels() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->close();
    QTest::qWait(50);
}

// A loopback port that takes connections and never answers.
class SilentServer : public QTcpServer {
public:
    SilentServer() { listen(QHostAddress::LocalHost, 0); }

protected:
    void incomingConnection(qintptr handle) override {
        QTcpSocket* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
    }
};

} // namespace

// The proxy: the saved setting applied to the service's transports, and the dialog that edits and
// tests it, against the sandbox through a recording SOCKS5 proxy.
class TestProxy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
        UiTimings timings;
        timings.buttonDebounceMs = 0;
        UiTimings::set(timings);
        SocketTimings socketTimings;
        socketTimings.connectTimeoutMs = kWaitMs;
        SocketTimings::set(socketTimings);
        ProxyManage::setTestPageForTesting(m_sandbox.baseUrl() + "/");
    }

    void init() {
        QFile::remove(SettingHelper::configPath());
        ProxyManage::setTestTimeoutForTesting(0);
    }

    void cleanup() {
        SocketAction::getInstance()->closeAndReconnect(false, false);
        closeTopLevels();
    }

    // The saved proxy reaches the request layer's strings and the websocket, which then talks to
    // the service through it; Qt's application-wide proxy (and with it the shop's network printers)
    // stays direct. Switched off, the socket goes direct and the old strings stay unused.
    void applyProxy() {
        Socks5Recorder socks(quint16(m_sandbox.wssPort()));
        QVERIFY(socks.startListening());
        saveProxy(true, QStringLiteral("127.0.0.1"), QString::number(socks.port()), QStringLiteral("bob"),
                  QStringLiteral("s3cret"));
        ProxyManage::applyProxy();

        CacheManage* cache = CacheManage::getInstance();
        QCOMPARE(QByteArray::fromStdString(cache->curlProxy),
                 "127.0.0.1:" + QByteArray::number(socks.port()));
        QCOMPARE(QByteArray::fromStdString(cache->curlProxyUserPwd), QByteArray("bob:s3cret"));
        const CurlProxy forRequests =
            CurlProxy::fromSaved(cache->requestContext().proxyOpen, cache->requestContext().proxyUserName,
                                 QByteArray::fromStdString(cache->requestContext().curlProxy),
                                 QByteArray::fromStdString(cache->requestContext().curlProxyUserPwd));
        QCOMPARE(QByteArray::fromStdString(forRequests.address), QByteArray::fromStdString(cache->curlProxy));
        QVERIFY(QNetworkProxy::applicationProxy().type() != QNetworkProxy::Socks5Proxy);
        // Pictures from the service take the same way.
        QCOMPARE(PixmapUtil::proxy().type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(int(PixmapUtil::proxy().port()), int(socks.port()));
        QCOMPARE(PixmapUtil::proxy().user(), QStringLiteral("bob"));
        QTcpSocket printerSocket;
        QVERIFY(printerSocket.proxy().type() != QNetworkProxy::Socks5Proxy);

        LoginResult* login = new LoginResult();
        login->setAccessToken(QStringLiteral("unknown-token"));
        cache->replaceLoginResult(login);
        SocketAction::getInstance()->connectSocket();
        QTRY_VERIFY_WITH_TIMEOUT(!m_sandbox.requests(QStringLiteral("action:1000")).isEmpty(), kWaitMs);
        SocketAction::getInstance()->closeAndReconnect(false, false);
        socks.wait();
        const Socks5Recorder::Record record = socks.record();
        QVERIFY(record.relayed);
        QCOMPARE(int(record.port), m_sandbox.wssPort());
        QCOMPARE(record.user, QByteArray("bob"));
        QCOMPARE(record.password, QByteArray("s3cret"));
        cache->closeAll();

        saveProxy(false, QStringLiteral("127.0.0.1"), QStringLiteral("1"), QString(), QString());
        ProxyManage::applyProxy();
        QCOMPARE(SocketAction::getInstance()->proxy().type(), QNetworkProxy::NoProxy);
        QCOMPARE(PixmapUtil::proxy().type(), QNetworkProxy::NoProxy);
        QCOMPARE(QByteArray::fromStdString(cache->curlProxy),
                 "127.0.0.1:" + QByteArray::number(socks.port()));
        QVERIFY(CurlProxy::fromSaved(false, QString(), QByteArray("a:1"), QByteArray()).address.empty());
    }

    // The dialog tests what is typed: credentials only when both are filled; the result replaces
    // the "testing" text; a proxy that cannot be reached, or never answers, reports a failure.
    void testConnection() {
        Socks5Recorder socks(quint16(m_sandbox.httpsPort()));
        QVERIFY(socks.startListening());
        ProxyDialog* dialog = openDialog();
        field(dialog, "etAddress")->setText(QStringLiteral("127.0.0.1"));
        field(dialog, "etPort")->setText(QString::number(socks.port()));
        field(dialog, "etAccount")->setText(QStringLiteral("bob"));
        button(dialog, "btnTest")->click();
        QCOMPARE(message(dialog), QStringLiteral("测试连接中..."));
        QTRY_COMPARE_WITH_TIMEOUT(message(dialog), QStringLiteral("连接成功"), kWaitMs);
        socks.wait();
        QVERIFY(socks.record().relayed);
        QVERIFY(socks.record().user.isEmpty()); // a user name without a password sends none

        field(dialog, "etPort")->setText(QString::number(closedPort()));
        button(dialog, "btnTest")->click();
        QTRY_VERIFY_WITH_TIMEOUT(message(dialog).startsWith(QStringLiteral("连接失败：")), kWaitMs);

        SilentServer silent;
        ProxyManage::setTestTimeoutForTesting(300);
        field(dialog, "etPort")->setText(QString::number(silent.serverPort()));
        button(dialog, "btnTest")->click();
        // The waiting test holds none of the shared pool's threads.
        QTest::qWait(100);
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            message(dialog), QStringLiteral("连接失败：") + CurlHelper::errorText(CURLE_OPERATION_TIMEDOUT),
            3000);

        // Missing fields: a toast, no test.
        field(dialog, "etAddress")->clear();
        button(dialog, "btnTest")->click();
        QVERIFY(toasts().contains(QStringLiteral("请输入代理地址")));

        // A result that arrives after the dialog has gone reaches nobody.
        ProxyManage::setTestTimeoutForTesting(400);
        field(dialog, "etAddress")->setText(QStringLiteral("127.0.0.1"));
        button(dialog, "btnTest")->click();
        QPointer<ProxyDialog> guard(dialog);
        dialog->close();
        QTRY_VERIFY(guard.isNull());
        QTest::qWait(800);
    }

    // Saving: an open proxy needs an address and a port; a closed one needs nothing. The password
    // is stored as AES text, never in the clear; Enter saves and Esc closes without saving.
    void save() {
        ProxyDialog* dialog = openDialog();
        dialog->findChild<QRadioButton*>(QStringLiteral("rbOpen"))->setChecked(true);
        field(dialog, "etAddress")->clear();
        field(dialog, "etPort")->clear();
        button(dialog, "btnSave")->click();
        QVERIFY(toasts().contains(QStringLiteral("请输入代理地址")));
        QVERIFY(!QFile::exists(SettingHelper::configPath()));

        field(dialog, "etAddress")->setText(QStringLiteral("10.0.0.8"));
        button(dialog, "btnSave")->click();
        QVERIFY(toasts().contains(QStringLiteral("请输入端口")));

        field(dialog, "etPort")->setText(QStringLiteral("1080"));
        field(dialog, "etAccount")->setText(QStringLiteral("bob"));
        field(dialog, "etPsw")->setText(QStringLiteral("s3cret"));
        QPointer<ProxyDialog> guard(dialog);
        QTest::keyClick(dialog, Qt::Key_Return);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(toasts().contains(QStringLiteral("保存成功")));
        QSettings ini(SettingHelper::configPath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("SettingProxy"));
        QCOMPARE(ini.value(QStringLiteral("address")).toString(), QStringLiteral("10.0.0.8"));
        QCOMPARE(ini.value(QStringLiteral("isOpen")).toString(), QStringLiteral("true"));
        QCOMPARE(ini.value(QStringLiteral("psw")).toString(),
                 EncryptUtil::AesEncode(QString::fromLatin1(GlobalConst::AES_KEY), QStringLiteral("s3cret")));
        QCOMPARE(SocketAction::getInstance()->proxy().type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(SocketAction::getInstance()->proxy().port(), quint16(1080));

        // Shown again: the saved values; closed and emptied, saved without complaint.
        dialog = openDialog();
        QCOMPARE(field(dialog, "etPsw")->text(), QStringLiteral("s3cret"));
        QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("rbOpen"))->isChecked());
        field(dialog, "etAddress")->setText(QStringLiteral("changed"));
        guard = dialog;
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(QSettings(SettingHelper::configPath(), QSettings::IniFormat)
                     .value(QStringLiteral("SettingProxy/address"))
                     .toString(),
                 QStringLiteral("10.0.0.8"));

        dialog = openDialog();
        dialog->findChild<QRadioButton*>(QStringLiteral("rbClose"))->setChecked(true);
        field(dialog, "etAddress")->clear();
        field(dialog, "etPort")->clear();
        guard = dialog;
        button(dialog, "btnSave")->click();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(SocketAction::getInstance()->proxy().type(), QNetworkProxy::NoProxy);
        QCOMPARE(PixmapUtil::proxy().type(), QNetworkProxy::NoProxy);
    }

private:
    static ProxyDialog* openDialog() {
        ProxyDialog* dialog = new ProxyDialog();
        dialog->show();
        return dialog;
    }

    static QLineEdit* field(ProxyDialog* dialog, const char* name) {
        return dialog->findChild<QLineEdit*>(QLatin1String(name));
    }
    static Button* button(ProxyDialog* dialog, const char* name) {
        return dialog->findChild<Button*>(QLatin1String(name));
    }
    static QString message(ProxyDialog* dialog) {
        return dialog->findChild<QLabel*>(QStringLiteral("lbMsg"))->text();
    }

    static quint16 closedPort() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

    static void saveProxy(bool open, const QString& address, const QString& port, const QString& user,
                          const QString& password) {
        SettingProxy setting;
        setting.setIsOpen(open);
        setting.setAddress(address);
        setting.setPort(port);
        setting.setUserName(user);
        setting.setPassword(password);
        QVERIFY(SettingHelper::save(&setting));
    }

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
};

PELTO_SOCKET_TEST_MAIN(TestProxy)
#include "tst_proxy.moc"
