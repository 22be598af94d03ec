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
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char kPython[] = "/usr/bin/python3";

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
    const QString extraCa = QStringLiteral(PELTO_EXTRA_CA);
    if (!extraCa.isEmpty())
        return QFileInfo(extraCa).absolutePath();
    return sourceDir() + QStringLiteral("/.sandbox-ca");
}

bool SandboxProcess::makeCa(const QString& dir) {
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
    QStringList args{QStringLiteral("-B"),
                     sourceDir() + QStringLiteral("/tools/sandbox/run_sandbox.py"),
                     QStringLiteral("--free-ports"),
                     QStringLiteral("--ca-dir"),
                     m_caDir,
                     QStringLiteral("--sign-key"),
                     QStringLiteral(PELTO_SIGN_KEY)};
    args += m_extraArgs;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(kPython), args);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("the sandbox does not start: ") + m_process.errorString();
        return false;
    }
    static const QRegularExpression ready(
        QStringLiteral("^SANDBOX READY https=(\\d+) wss=(\\d+) control=(\\d+)$"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning)
                break;
            m_process.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - clock.elapsed())));
            continue;
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        const QRegularExpressionMatch match = ready.match(line);
        if (match.hasMatch()) {
            m_https = match.captured(1).toInt();
            m_wss = match.captured(2).toInt();
            m_control = match.captured(3).toInt();
            return true;
        }
    }
    m_error =
        m_process.state() == QProcess::NotRunning
            ? QStringLiteral("the sandbox ended with code %1 before it was ready").arg(m_process.exitCode())
            : QStringLiteral("no READY line from the sandbox within %1 ms").arg(timeoutMs);
    return false;
}

QByteArray SandboxProcess::baseUrl() const {
    return "https://localhost:" + QByteArray::number(m_https);
}

QByteArray SandboxProcess::socketUrl() const {
    return "wss://localhost:" + QByteArray::number(m_wss);
}

QJsonObject SandboxProcess::control(const QString& path, const QJsonObject& body, const QByteArray& method) {
    QUrl url(QStringLiteral("http://%1:%2/control/").arg(m_bind).arg(m_control));
    const int query = path.indexOf(QLatin1Char('?'));
    url.setPath(url.path() + (query < 0 ? path : path.left(query)));
    if (query >= 0)
        url.setQuery(path.mid(query + 1));

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray payload =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = manager.sendCustomRequest(request, method, payload);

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
