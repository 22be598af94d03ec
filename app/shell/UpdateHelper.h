#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkReply;
class UpdateData;

// The update check, the hand-over to the Update program, and the upload of the log folder.
// Every operation runs on the GUI thread.
//
// A check collects the newer versions through the request layer's chain (HttpAction::checkUpdate,
// whose three update seams this class fills) and shows them in CheckUpdateDialog, or says
// "已是最新版本!". Updating starts Update beside the program, detached, with the command line
// below, and ends the program. The log upload zips the log folder with a copy of "config.ini"
// (without the saved passwords and the proxy's user name) and posts it, signed, to the service.
class UpdateHelper : public QObject {
    Q_OBJECT
public:
    static const QString MSG_CHECKING;       // "检查更新中..."
    static const QString MSG_UP_TO_DATE;     // "已是最新版本!"
    static const QString MSG_START_FAILED;   // "打开更新程序失败"
    static const QString MSG_UPLOADING;      // "正在上传..."
    static const QString MSG_UPLOADED;       // "上传成功"
    static const QString MSG_UPLOAD_FAILED;  // "上传失败：", followed by the reason
    static const QString MSG_ZIP_FAILED;     // "文件压缩失败，上传失败。"
    static const QString MSG_SERVER_ERROR;   // "服务器出错"
    static const QString MSG_UPLOAD_TIMEOUT; // "网络超时"
    static const QString MSG_UPLOAD_RUNNING; // an upload is already under way
    static const QString MSG_NOT_LOGGED_IN;  // no upload without a login
    static const QString UPLOAD_PATH;        // "/api/Log/uploadLog"

    // An upload that moves no byte for this long fails.
    static constexpr int UPLOAD_TIMEOUT_MS = 60000;
    static int uploadTimeoutMs();
    // Tests only: the upload's time-out (0 or less: the default).
    static void setUploadTimeoutForTesting(int ms);

    UpdateHelper() = delete;

    // The newer versions of the last check, oldest first; the list owns them (they have no parent)
    // until the next check deletes them.
    static QList<QPointer<UpdateData>> updateList;
    // The upper bound of the version chain given to the last check; 0: none.
    static int maxVersionCode;

    // Starts a check: "检查更新中...", deletes the records of the previous check, then asks the
    // request layer for the chain from this program's version. The settings page gives 0.
    static void checkUpdate(int maxVersionCode);
    // The end of a check: closes the loading indicator, then "已是最新版本!" or the dialog.
    static void showCheckResult();
    // Starts "Update.exe" ("Update" off Windows) beside the program, detached, with the service
    // base address, the check-update address, the client type, this program's version code,
    // maxVersionCode, this program's path, and the saved proxy's host and port when the proxy is
    // on and has both; then ends the program. When Update cannot be started, "打开更新程序失败"
    // and nothing else happens.
    static void startUpdate();
    // The command line startUpdate gives Update.
    static QStringList updateArguments();
    // Where startUpdate looks for Update.
    static QString updateProgramPath();

    // Zips the log folder, with a copy of "config.ini", into "log.zip" beside the program and
    // posts it; one upload at a time, and only while a cashier is logged in. The reply is told
    // in a toast; the zip file and the copy are deleted afterwards.
    static void uploadLog();
    // The upload's reply.
    static void onUploadFinished(QNetworkReply* reply);
    static bool isUploading();

    // Fills the request layer's update seams (the chain's bound, a version found, the end of the
    // chain). checkUpdate does it too; the program's assembly calls it at start.
    static void wireHooks();

    // Link to the application core: ends the program at once, without asking (InitLogic::exitApp
    // with true). Until it is set, startUpdate records "exitApp" in unwiredCalls, logs it and
    // leaves the event loop.
    static void setExitApp(std::function<void()> exitApp);
    static QStringList unwiredCalls;

    // Tests only: how Update is started (program, arguments; true when it started). Null: the
    // detached start of the system.
    static void setLauncherForTesting(std::function<bool(const QString&, const QStringList&)> launcher);
};
