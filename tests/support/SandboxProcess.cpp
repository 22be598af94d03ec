#include "SandboxProcess.h"

#include "BuildSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char kPython[] = "/usr/bin/python3";
// The port of the Linux-side launcher that starts the sandbox for a test run under Wine.
const char kLauncherVariable[] = "PELTO_SANDBOX_LAUNCHER";

int launcherPort() {
    return qEnvironmentVariableIntValue(kLauncherVariable);
}

// One request to the launcher: the connection, or null with the reason in error.
std::unique_ptr<QTcpSocket> askLauncher(const QString& run, const QStringList& args, QString* error) {
    auto link = std::make_unique<QTcpSocket>();
    link->connectToHost(QStringLiteral("127.0.0.1"), quint16(launcherPort()));
    if (!link->waitForConnected(10000)) {
        *error = QStringLiteral("no sandbox launcher: ") + link->errorString();
        return nullptr;
    }
    const QJsonObject request{{QStringLiteral("run"), run},
                              {QStringLiteral("args"), QJsonArray::fromStringList(args)}};
    link->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    link->waitForBytesWritten(10000);
    return link;
}

QJsonObject failure(const QString& reason) {
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

} // namespace

SandboxProcess::SandboxProcess(const QStringList& extraArgs, const QString& caDir)
    : m_extraArgs(extraArgs), m_caDir(caDir.isEmpty() ? defaultCaDir() : caDir),
      m_bind(QStringLiteral("127.0.0.1")) {
    const int bind = extraArgs.indexOf(QStringLiteral("--bind"));
    if (bind >= 0 && bind + 1 < extraArgs.size())
        m_bind = extraArgs.at(bind + 1);
}

SandboxProcess::~SandboxProcess() {
    if (m_link) {
        // The launcher stops the sandbox when the link closes; wait for it to let go of the ports.
        m_link->disconnectFromHost();
        if (m_link->state() != QAbstractSocket::UnconnectedState)
            m_link->waitForDisconnected(5000);
        return;
    }
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SandboxProcess::sourceDir() {
    return QStringLiteral(PELTO_TEST_SOURCE_DIR);
}

QString SandboxProcess::defaultCaDir() {
#ifdef PELTO_TEST_CA_DIR
    return QStringLiteral(PELTO_TEST_CA_DIR);
#endif
    const QString extraCa = QStringLiteral(PELTO_EXTRA_CA);
    if (!extraCa.isEmpty())
        return QFileInfo(extraCa).absolutePath();
    return sourceDir() + QStringLiteral("/.sandbox-ca");
}

bool SandboxProcess::makeCa(const QString& dir) {
    if (launcherPort() > 0) {
        QString error;
        const std::unique_ptr<QTcpSocket> link =
            askLauncher(QStringLiteral("make-test-ca"), {QDir::fromNativeSeparators(dir)}, &error);
        if (!link)
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!link->canReadLine() && link->state() == QAbstractSocket::ConnectedState &&
               clock.elapsed() < 60000)
            link->waitForReadyRead(1000);
        return link->readLine().trimmed() == "EXIT 0";
    }
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(sourceDir() + QStringLiteral("/scripts/make-test-ca"), {dir});
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

bool SandboxProcess::start(int timeoutMs) {
    if (!QFileInfo::exists(m_caDir + QStringLiteral("/server.pem"))) {
        m_error = QStringLiteral("no sandbox certificate in %1: run scripts/make-test-ca").arg(m_caDir);
        return false;
    }
    QStringList args{QStringLiteral("--free-ports"), QStringLiteral("--ca-dir"),
                     QDir::fromNativeSeparators(m_caDir), QStringLiteral("--sign-key"),
                     QStringLiteral(PELTO_SIGN_KEY)};
    args += m_extraArgs;
    if (launcherPort() > 0)
        return startThroughLauncher(args, timeoutMs);
    args.prepend(sourceDir() + QStringLiteral("/tools/sandbox/run_sandbox.py"));
    args.prepend(QStringLiteral("-B"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(kPython), args);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("the sandbox does not start: ") + m_process.errorString();
        return false;
    }
    if (readReady(
            m_process, [this] { return m_process.state() != QProcess::NotRunning; }, timeoutMs))
        return true;
    m_error =
        m_process.state() == QProcess::NotRunning
            ? QStringLiteral("the sandbox ended with code %1 before it was ready").arg(m_process.exitCode())
            : QStringLiteral("no READY line from the sandbox within %1 ms").arg(timeoutMs);
    return false;
}

bool SandboxProcess::startThroughLauncher(const QStringList& args, int timeoutMs) {
    m_link = askLauncher(QStringLiteral("sandbox"), args, &m_error);
    if (!m_link)
        return false;
    QTcpSocket& link = *m_link;
    if (readReady(
            link, [&link] { return link.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return true;
    m_error = link.state() != QAbstractSocket::ConnectedState
                  ? QStringLiteral("the sandbox ended before it was ready")
                  : QStringLiteral("no READY line from the sandbox within %1 ms").arg(timeoutMs);
    m_link.reset();
    return false;
}

bool SandboxProcess::readReady(QIODevice& output, const std::function<bool()>& running, int timeoutMs) {
    static const QRegularExpression ready(
        QStringLiteral("^SANDBOX READY https=(\\d+) wss=(\\d+) control=(\\d+)$"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (!output.canReadLine()) {
            if (!running())
                break;
            output.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - clock.elapsed())));
            continue;
        }
        const QString line = QString::fromUtf8(output.readLine()).trimmed();
        const QRegularExpressionMatch match = ready.match(line);
        if (match.hasMatch()) {
            m_https = match.captured(1).toInt();
            m_wss = match.captured(2).toInt();
            m_control = match.captured(3).toInt();
            return true;
        }
    }
    return false;
}

QByteArray SandboxProcess::baseUrl() const {
    return "https://localhost:" + QByteArray::number(m_https);
}

QByteArray SandboxProcess::socketUrl() const {
    return "wss://localhost:" + QByteArray::number(m_wss);
}

QJsonObject SandboxProcess::control(const QString& path, const QJsonObject& body, const QByteArray& method) {
    return controlText(
        path, method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact), method);
}

QJsonObject SandboxProcess::controlText(const QString& path, const QByteArray& body,
                                        const QByteArray& method) {
    QUrl url(QStringLiteral("http://%1:%2/control/").arg(m_bind).arg(m_control));
    const int query = path.indexOf(QLatin1Char('?'));
    url.setPath(url.path() + (query < 0 ? path : path.left(query)));
    if (query >= 0)
        url.setQuery(path.mid(query + 1));

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(10000);
    loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return failure(QStringLiteral("no answer from the control endpoint"));
    }
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        return failure(QStringLiteral("not JSON: ") + QString::fromUtf8(answer.left(200)));
    return document.object();
}

QJsonArray SandboxProcess::requests(const QString& apiPath) {
    QString path = QStringLiteral("requests");
    if (!apiPath.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("path"), apiPath);
        path += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    }
    return controlGet(path).value(QStringLiteral("requests")).toArray();
}
