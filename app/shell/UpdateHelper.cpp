#include "UpdateHelper.h"

#include "CheckUpdateDialog.h"

#include "AppPaths.h"
#include "FileUtil.h"
#include "TlsTrust.h"
#include "ZipUtil.h"
#include "model/GlobalConst.h"
#include "model/HttpResult.h"
#include "model/JsonBinding.h"
#include "model/UpdateData.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/ProxyManage.h"
#include "service/RequestSigner.h"
#include "ui/DialogManage.h"
#include "ui/Toast.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTextStream>

const QString UpdateHelper::MSG_CHECKING = QStringLiteral("检查更新中...");
const QString UpdateHelper::MSG_UP_TO_DATE = QStringLiteral("已是最新版本!");
const QString UpdateHelper::MSG_START_FAILED = QStringLiteral("打开更新程序失败");
const QString UpdateHelper::MSG_UPLOADING = QStringLiteral("正在上传...");
const QString UpdateHelper::MSG_UPLOADED = QStringLiteral("上传成功");
const QString UpdateHelper::MSG_UPLOAD_FAILED = QStringLiteral("上传失败：");
const QString UpdateHelper::MSG_ZIP_FAILED = QStringLiteral("文件压缩失败，上传失败。");
const QString UpdateHelper::MSG_SERVER_ERROR = QStringLiteral("服务器出错");
const QString UpdateHelper::MSG_UPLOAD_TIMEOUT = QStringLiteral("网络超时");
const QString UpdateHelper::MSG_UPLOAD_RUNNING = QStringLiteral("日志正在上传，请稍候");
const QString UpdateHelper::MSG_NOT_LOGGED_IN = QStringLiteral("请登录后再上传日志");
const QString UpdateHelper::UPLOAD_PATH = QStringLiteral("/api/Log/uploadLog");

QList<QPointer<UpdateData>> UpdateHelper::updateList;
int UpdateHelper::maxVersionCode = 0;
QStringList UpdateHelper::unwiredCalls;

namespace {

const char kZipName[] = "log.zip";

// The one upload under way.
struct Upload {
    QNetworkAccessManager* manager = nullptr;
    QPointer<QNetworkReply> reply;
    QFile* file = nullptr; // belongs to the multipart body, which belongs to the reply
    QString zipPath;
    QString copyPath;
};
Upload* s_upload = nullptr;

int s_uploadTimeoutMs = 0;
std::function<void()> s_exitApp;
std::function<bool(const QString&, const QStringList&)> s_launcher;

void showTip(const QString& text) {
    Toast::showTip(text, 0, false);
}

// A copy of the settings file for support staff, made afresh: the saved passwords (of the login
// and of the proxy) and the proxy's user name are left out. False when there is nothing to copy.
bool writeSettingsCopy(const QString& source, const QString& copy) {
    FileUtil::deleteFile(copy);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QDir().mkpath(QFileInfo(copy).path());
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream reader(&in);
    reader.setCodec("UTF-8");
    QTextStream writer(&out);
    writer.setCodec("UTF-8");
    QString section;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
        } else {
            const QString key = trimmed.section(QLatin1Char('='), 0, 0).trimmed().toLower();
            const bool secret =
                (key == QLatin1String("psw") &&
                 (section == QLatin1String("settinglogin") || section == QLatin1String("settingproxy"))) ||
                (key == QLatin1String("username") && section == QLatin1String("settingproxy"));
            if (secret && trimmed.contains(QLatin1Char('=')))
                continue;
        }
        writer << line << '\n';
    }
    writer.flush();
    return out.error() == QFileDevice::NoError;
}

void endUpload() {
    if (!s_upload)
        return;
    Upload* upload = s_upload;
    s_upload = nullptr;
    if (upload->file)
        upload->file->close();
    if (upload->reply)
        upload->reply->deleteLater(); // the multipart body and the file go with it
    upload->manager->deleteLater();
    FileUtil::deleteFile(upload->zipPath);
    FileUtil::deleteFile(upload->copyPath);
    delete upload;
}

void failUpload(const QString& reason) {
    DialogManage::hideLoading();
    showTip(UpdateHelper::MSG_UPLOAD_FAILED + reason);
    endUpload();
}

} // namespace

int UpdateHelper::uploadTimeoutMs() {
    return s_uploadTimeoutMs > 0 ? s_uploadTimeoutMs : UPLOAD_TIMEOUT_MS;
}

void UpdateHelper::setUploadTimeoutForTesting(int ms) {
    s_uploadTimeoutMs = ms;
}

void UpdateHelper::wireHooks() {
    HttpActionHooks& hooks = HttpAction::getInstance()->hooks;
    hooks.updateMaxVersionCode = []() { return UpdateHelper::maxVersionCode; };
    hooks.appendUpdate = [](QPointer<UpdateData> record) {
        if (record)
            UpdateHelper::updateList.append(record);
    };
    hooks.showUpdateCheckResult = []() { UpdateHelper::showCheckResult(); };
}

void UpdateHelper::checkUpdate(int maxVersionCode) {
    DialogManage::showLoading(MSG_CHECKING);
    UpdateHelper::maxVersionCode = maxVersionCode;
    const QList<QPointer<UpdateData>> previous = updateList;
    updateList.clear();
    for (const QPointer<UpdateData>& record : previous)
        delete record.data();
    wireHooks();
    HttpAction::getInstance()->checkUpdate(-1);
}

void UpdateHelper::showCheckResult() {
    DialogManage::hideLoading();
    if (updateList.isEmpty()) {
        showTip(MSG_UP_TO_DATE);
        return;
    }
    auto* dialog = new CheckUpdateDialog();
    dialog->setVersions(updateList);
    connect(dialog, &CheckUpdateDialog::startUpdate, dialog, &UpdateHelper::startUpdate);
    dialog->show();
}

QString UpdateHelper::updateProgramPath() {
#ifdef Q_OS_WIN
    return AppPaths::filePath(QStringLiteral("Update.exe"));
#else
    return AppPaths::filePath(QStringLiteral("Update"));
#endif
}

QStringList UpdateHelper::updateArguments() {
    QStringList arguments{QString::fromLatin1(GlobalConst::BASE_URL),
                          QString::fromLatin1(GlobalConst::CHECK_UPDATE_URL),
                          QString::fromLatin1(GlobalConst::APP_TYPE),
                          QString::number(GlobalConst::VERSION_CODE),
                          QString::number(maxVersionCode),
                          QCoreApplication::applicationFilePath()};
    const SettingProxy& proxy = CacheManage::getInstance()->settingProxy;
    if (proxy.isOpen() && !proxy.address().isEmpty() && !proxy.port().isEmpty())
        arguments << proxy.address() << proxy.port();
    return arguments;
}

void UpdateHelper::startUpdate() {
    const QString program = updateProgramPath();
    const QStringList arguments = updateArguments();
    const bool started = s_launcher ? s_launcher(program, arguments)
                                    : QProcess::startDetached(program, arguments, AppPaths::baseDir());
    if (!started) {
        qCritical().noquote() << "UpdateHelper: cannot start" << program;
        showTip(MSG_START_FAILED);
        return;
    }
    qInfo().noquote() << "UpdateHelper: Update started, the program ends";
    if (s_exitApp) {
        s_exitApp();
        return;
    }
    unwiredCalls << QStringLiteral("exitApp");
    qInfo().noquote() << "UpdateHelper: not wired yet: exitApp";
    QCoreApplication::quit();
}

void UpdateHelper::setExitApp(std::function<void()> exitApp) {
    s_exitApp = std::move(exitApp);
}

void UpdateHelper::setLauncherForTesting(std::function<bool(const QString&, const QStringList&)> launcher) {
    s_launcher = std::move(launcher);
}

bool UpdateHelper::isUploading() {
    return s_upload != nullptr;
}

void UpdateHelper::uploadLog() {
    if (s_upload) {
        showTip(MSG_UPLOAD_RUNNING);
        return;
    }
    CacheManage* cache = CacheManage::getInstance();
    if (!cache->loginResult) {
        showTip(MSG_NOT_LOGGED_IN);
        return;
    }
    DialogManage::showLoading(MSG_UPLOADING);

    s_upload = new Upload;
    s_upload->manager = new QNetworkAccessManager();
    const QString logFolder = AppPaths::filePath(QStringLiteral("Log"));
    s_upload->zipPath = AppPaths::filePath(QLatin1String(kZipName));
    s_upload->copyPath = AppPaths::filePath(QStringLiteral("Log/config.ini"));
    writeSettingsCopy(AppPaths::filePath(QStringLiteral("config.ini")), s_upload->copyPath);
    FileUtil::deleteFile(s_upload->zipPath);
    if (!ZipUtil::compress(logFolder, s_upload->zipPath)) {
        DialogManage::hideLoading();
        showTip(MSG_ZIP_FAILED);
        endUpload();
        return;
    }

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto* file = new QFile(s_upload->zipPath, multiPart);
    s_upload->file = file;
    if (!file->open(QIODevice::ReadOnly)) {
        const QString reason = file->errorString();
        delete multiPart;
        s_upload->file = nullptr;
        failUpload(reason);
        return;
    }
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    part.setHeader(
        QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"logFile\"; filename=\"%1\"").arg(QLatin1String(kZipName)));
    part.setBodyDevice(file);
    multiPart->append(part);

    const SignedRequest signature = SignedRequest::make("[]", cache->loginResult->accessToken().toLatin1());
    QNetworkRequest request(QUrl(QString::fromLatin1(GlobalConst::BASE_URL) + UPLOAD_PATH));
    request.setSslConfiguration(TlsTrust::verifiedConfiguration());
    request.setTransferTimeout(uploadTimeoutMs());
    request.setRawHeader("accessToken", signature.token);
    request.setRawHeader("appType", GlobalConst::APP_TYPE);
    request.setRawHeader("appVersion", signature.appVersion);
    request.setRawHeader("lang", signature.lang);
    request.setRawHeader("nonceStr", signature.nonceStr);
    request.setRawHeader("timestamp", signature.timestamp);
    request.setRawHeader("uuid", signature.uuid);
    request.setRawHeader("sign", signature.sign);
    request.setRawHeader("isCamel", "1");
    request.setRawHeader("user-agent", GlobalConst::APP_TYPE + "+" + signature.appVersion);
    s_upload->manager->setProxy(ProxyManage::serviceProxy());

    QNetworkReply* reply = s_upload->manager->post(request, multiPart);
    multiPart->setParent(reply);
    s_upload->reply = reply;
    connect(s_upload->manager, &QNetworkAccessManager::finished, s_upload->manager,
            &UpdateHelper::onUploadFinished);
}

void UpdateHelper::onUploadFinished(QNetworkReply* reply) {
    if (!s_upload || reply != s_upload->reply) {
        reply->deleteLater();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // The transfer time-out is the only reason the upload is cancelled.
        failUpload(reply->error() == QNetworkReply::OperationCanceledError ? MSG_UPLOAD_TIMEOUT
                                                                           : reply->errorString());
        return;
    }
    const QString text = QString::fromUtf8(reply->readAll()).trimmed();
    HttpResult result;
    if (text.isEmpty() || text.startsWith(QLatin1Char('<')) || !jsonToQObject(text, &result)) {
        failUpload(MSG_SERVER_ERROR);
        return;
    }
    if (result.status() != 1) {
        failUpload(result.message());
        return;
    }
    DialogManage::hideLoading();
    showTip(MSG_UPLOADED);
    endUpload();
}
