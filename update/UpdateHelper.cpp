#include "UpdateHelper.h"

#include "CheckRequest.h"
#include "TlsTrust.h"
#include "UpdateTimings.h"
#include "UpdateUtil.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace updater {

const QString UpdateHelper::MSG_DOWNLOADING = QStringLiteral("正在更新下载中...");
const QString UpdateHelper::MSG_UP_TO_DATE = QStringLiteral("已是最新版本，无需更新！");
const QString UpdateHelper::MSG_DONE = QStringLiteral("更新已完成，请启动程序");
const QString UpdateHelper::MSG_DOWNLOAD_FAILED = QStringLiteral("更新失败，请检查网络后重试！");
const QString UpdateHelper::MSG_UNPACK_FAILED =
    QStringLiteral("解压过程中出错，如遇到杀毒软件拦截请允许操作。如不能正常打开请重新安装");
const QString UpdateHelper::MSG_TIMEOUT = QStringLiteral("网络超时，请重试");
const QString UpdateHelper::MSG_SERVER_ERROR = QStringLiteral("服务器出错，请通知技术人员");
const QString UpdateHelper::MSG_NETWORK_ERROR = QStringLiteral("网络异常：");
const QString UpdateHelper::MSG_BAD_PACKAGE = QStringLiteral("更新包信息有误，请通知技术人员");
const QString UpdateHelper::MSG_CHECKSUM = QStringLiteral("更新包校验失败，请检查网络后重试！");
const QString UpdateHelper::MSG_CANNOT_WRITE =
    QStringLiteral("更新失败，无法写入更新文件，请检查程序目录的权限");
const QString UpdateHelper::MSG_NOT_RESTORED = QStringLiteral("更新失败，部分文件未能恢复，原文件备份在：%1");

namespace {

// JSON text to an object; text that is not a JSON object gives an empty object.
QJsonObject parseJsonObject(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

QJsonObject messageObject(const QString& message) {
    return QJsonObject{{QStringLiteral("message"), message}};
}

} // namespace

UpdateHelper::UpdateHelper(const UpdateArgs& args, QObject* parent)
    : QObject(parent), m_args(args), m_proxy(args.proxy()),
      m_checkUrl(args.checkUpdateUrl, QUrl::TolerantMode),
      m_downloadPath(QDir(args.programDir).filePath(QStringLiteral("update.zip"))) {}

UpdateHelper::~UpdateHelper() = default;

QNetworkAccessManager* UpdateHelper::makeManager() {
    // The manager belongs to this helper, so nothing of a transfer outlives it.
    auto* manager = new QNetworkAccessManager(this);
    if (m_args.useProxy)
        manager->setProxy(m_proxy);
    return manager;
}

UpdateHelper* UpdateHelper::getInstance() {
    static QMutex mutex;
    static UpdateHelper* instance = nullptr;
    if (!instance) {
        QMutexLocker lock(&mutex);
        if (!instance)
            instance = new UpdateHelper(UpdateArgs::current());
    }
    return instance;
}

void UpdateHelper::requestCheckUpdate(int v) {
    if (v == -1)
        v = m_args.versionCode.toInt();
    const int newest = m_args.maxVersionCode.toInt();
    if (newest > 0 && v >= newest) {
        startDownload(QString());
        return;
    }
    QJsonObject body;
    body.insert(QStringLiteral("appType"), m_args.clientType);
    body.insert(QStringLiteral("versionCode"), v);
    body.insert(QStringLiteral("packageType"), QStringLiteral("2"));
    QPointer<UpdateHelper> self(this);
    postSignedRequest(body, [self, v](RESPONSE_STATUS status, QJsonObject reply) {
        if (self)
            self->onCheckUpdateResult(v, status, reply);
    });
}

void UpdateHelper::postSignedRequest(const QJsonObject& body, CheckCallback callback) {
    const CheckRequest signedRequest = CheckRequest::make(body, m_args.signKey);
    QNetworkRequest request(m_checkUrl);
    request.setSslConfiguration(TlsTrust::verifiedConfiguration());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, signedRequest.bodyText.size());
    const auto headers = signedRequest.headers();
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);

    QNetworkAccessManager* manager = makeManager();
    auto* timer = new QTimer(manager);
    timer->setSingleShot(true);
    auto answered = std::make_shared<bool>(false);
    connect(manager, &QNetworkAccessManager::finished, this,
            [manager, timer, answered, callback](QNetworkReply* reply) {
                reply->deleteLater();
                manager->deleteLater();
                if (*answered)
                    return;
                *answered = true;
                timer->stop();
                const QByteArray data = reply->readAll();
                if (reply->error() != QNetworkReply::NoError) {
                    callback(RESPONSE_NETWORK_ERROR, messageObject(MSG_NETWORK_ERROR + reply->errorString()));
                    return;
                }
                const QString text = QString::fromUtf8(data).trimmed();
                if (text.isEmpty() || text.startsWith(QLatin1Char('<'))) {
                    callback(RESPONSE_SERVER_ERROR, messageObject(MSG_SERVER_ERROR));
                    return;
                }
                const QJsonObject answer = parseJsonObject(text);
                callback(answer.value(QStringLiteral("status")).toInt(0) == 1 ? RESPONSE_SUCCESS
                                                                              : RESPONSE_FAIL,
                         answer);
            });
    connect(timer, &QTimer::timeout, this, [manager, answered, callback]() {
        if (*answered)
            return;
        *answered = true;
        manager->disconnect();  // a late reply reaches nobody
        manager->deleteLater(); // and goes with its manager
        callback(RESPONSE_NETWORK_ERROR, messageObject(MSG_TIMEOUT));
    });
    timer->start(UpdateTimings::current().requestTimeoutMs);
    manager->post(request, signedRequest.bodyText);
}

void UpdateHelper::onCheckUpdateResult(int v, RESPONSE_STATUS status, const QJsonObject& reply) {
    switch (status) {
    case RESPONSE_SUCCESS: {
        const QJsonValue value = reply.value(QStringLiteral("data"));
        const QJsonObject data = value.toObject();
        if (!value.isObject() || data.value(QStringLiteral("downloadUrl")).toString().isEmpty()) {
            startDownload(QString());
            return;
        }
        const int next = data.value(QStringLiteral("versionCode")).toInt(0);
        if (next <= v) {
            // A chain that does not rise would ask again without end.
            qInfo().noquote() << "Update: the service offers version" << next << "after" << v
                              << "; chain ends";
            startDownload(QString());
            return;
        }
        if (!isAcceptablePackage(data)) {
            qCritical().noquote() << "Update: package refused:"
                                  << QJsonDocument(data).toJson(QJsonDocument::Compact);
            startDownload(MSG_BAD_PACKAGE);
            return;
        }
        packages.append(data);
        if (packages.size() >= MAX_PACKAGES) {
            startDownload(QString());
            return;
        }
        requestCheckUpdate(next);
        return;
    }
    case RESPONSE_FAIL:
        startDownload(QString());
        return;
    case RESPONSE_NETWORK_ERROR:
    case RESPONSE_SERVER_ERROR:
        if (requestRetryCount < MAX_RETRIES) {
            ++requestRetryCount;
            requestCheckUpdate(v);
        } else {
            startDownload(reply.value(QStringLiteral("message")).toString());
        }
        return;
    }
}

bool UpdateHelper::isAcceptablePackage(const QJsonObject& data) const {
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QUrl url(data.value(QStringLiteral("downloadUrl")).toString(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    // A digest that is given must be one: a package that cannot be checked as announced is not
    // taken. No digest at all (absent, null or empty) is allowed.
    const QJsonValue digest = data.value(QStringLiteral("sha256"));
    if (digest.isUndefined() || digest.isNull() || (digest.isString() && digest.toString().isEmpty()))
        return true;
    return digest.isString() && sha256.match(digest.toString()).hasMatch();
}

QByteArray UpdateHelper::expectedDigest(const QJsonObject& data) {
    return data.value(QStringLiteral("sha256")).toString().toLatin1().toLower();
}

void UpdateHelper::startDownload(const QString& message) {
    if (!message.isEmpty()) {
        finish(message);
    } else if (!packages.isEmpty()) {
        emit updateMsg(MSG_DOWNLOADING);
        downloadNext();
    } else {
        finish(MSG_UP_TO_DATE);
    }
}

void UpdateHelper::downloadNext() {
    emit updateCount(QStringLiteral("%1/%2").arg(installedCount).arg(packages.size()));
    if (installedCount >= packages.size()) {
        finish(MSG_DONE);
        return;
    }
    const QJsonObject record = packages.at(installedCount);
    m_download.setFileName(m_downloadPath);
    if (!m_download.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCritical().noquote() << "Update: cannot write" << m_downloadPath << m_download.errorString();
        finish(MSG_CANNOT_WRITE);
        return;
    }
    m_hash.reset();
    m_stalled = false;
    m_writeFailed = false;

    QNetworkRequest request(QUrl(record.value(QStringLiteral("downloadUrl")).toString(), QUrl::TolerantMode));
    request.setSslConfiguration(TlsTrust::verifiedConfiguration());
    // Redirects are followed only to "https" addresses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkAccessManager* manager = makeManager();
    auto* stall = new QTimer(manager);
    stall->setSingleShot(true);
    stall->setInterval(UpdateTimings::current().downloadStallMs);
    m_stallTimer = stall;
    QNetworkReply* reply = manager->get(request);
    m_reply = reply;
    connect(stall, &QTimer::timeout, this, [this, reply]() {
        m_stalled = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateHelper::onDownloadReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateHelper::onDownloadProgress);
    connect(manager, &QNetworkAccessManager::finished, this, &UpdateHelper::onDownloadFinished);
    stall->start();
}

void UpdateHelper::onDownloadReadyRead() {
    if (!m_reply || !m_reply->isOpen())
        return;
    if (m_stallTimer)
        m_stallTimer->start();
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty() || m_writeFailed)
        return;
    m_hash.addData(chunk);
    if (m_download.write(chunk) != chunk.size()) {
        m_writeFailed = true;
        m_reply->abort();
    }
}

void UpdateHelper::onDownloadProgress(qint64 received, qint64 total) {
    emit updatePercent(received, total);
}

void UpdateHelper::onDownloadFinished(QNetworkReply* reply) {
    if (m_stallTimer)
        m_stallTimer->stop();
    onDownloadReadyRead();
    m_download.flush();
    m_download.close();
    reply->deleteLater();
    reply->manager()->deleteLater();
    m_reply = nullptr;

    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_writeFailed || m_download.error() != QFileDevice::NoError) {
        FileUtil::deleteFile(m_downloadPath);
        finish(MSG_CANNOT_WRITE);
        return;
    }
    if (m_stalled || reply->error() != QNetworkReply::NoError || httpStatus < 200 || httpStatus > 299) {
        qCritical().noquote() << "Update: download failed:" << reply->url().toString()
                              << (m_stalled ? QStringLiteral("no data") : reply->errorString()) << httpStatus;
        FileUtil::deleteFile(m_downloadPath);
        finish(MSG_DOWNLOAD_FAILED);
        return;
    }
    const QByteArray expected = expectedDigest(packages.at(installedCount));
    if (expected.isEmpty()) {
        qInfo().noquote() << "Update: package" << installedCount + 1 << "comes without a digest; taken as"
                          << reply->url().host() << "sent it over verified TLS";
    } else if (m_hash.result().toHex() != expected) {
        qCritical().noquote() << "Update: the package does not match its digest:" << reply->url().toString();
        FileUtil::deleteFile(m_downloadPath);
        finish(MSG_CHECKSUM);
        return;
    }

    // Unpacking and moving files may take a while (and wait for files still locked): off the GUI
    // thread, with copies of what it needs.
    const QString zipFile = m_downloadPath;
    const QString programDir = m_args.programDir;
    const InstallOptions options = m_installOptions ? *m_installOptions : InstallOptions::standard();
    QPointer<UpdateHelper> self(this);
    QThreadPool::globalInstance()->start([self, zipFile, programDir, options]() {
        const InstallResult result = PackageInstaller::install(zipFile, programDir, options);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result]() {
                if (self)
                    self->onInstalled(result);
            },
            Qt::QueuedConnection);
    });
}

void UpdateHelper::onInstalled(const InstallResult& result) {
    FileUtil::deleteFile(m_downloadPath);
    FileUtil::deleteFile(QDir(m_args.programDir).filePath(QStringLiteral("update.xml")));
    if (!result.ok) {
        qCritical().noquote() << "Update: package" << installedCount + 1 << "not installed:" << result.reason;
        if (!result.keptBackup.isEmpty()) {
            qCritical().noquote() << "Update: files not put back:" << result.notRestored.join(", ")
                                  << "; their copies stay in" << QDir::toNativeSeparators(result.keptBackup);
            // The path as it is, so that it can be used; the window's message wraps it.
            finish(MSG_NOT_RESTORED.arg(QDir::toNativeSeparators(result.keptBackup)));
            return;
        }
        finish(MSG_UNPACK_FAILED);
        return;
    }
    qInfo().noquote() << "Update: package" << installedCount + 1 << "installed:" << result.placed.join(", ")
                      << "deleted:" << result.deleted.join(", ");
    ++installedCount;
    downloadNext();
}

void UpdateHelper::finish(const QString& message) {
    m_finished = true;
    qInfo().noquote() << "Update: the run ended:" << message;
    emit updateMsg(message);
    emit updateBtn();
}

} // namespace updater
