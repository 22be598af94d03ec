#pragma once

#include "PackageInstaller.h"
#include "UpdateArgs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace updater {

// The outcome class of a check request, as in the whole system.
enum RESPONSE_STATUS {
    RESPONSE_SUCCESS = 0,       // the service's status was 1
    RESPONSE_FAIL = 1,          // any other status
    RESPONSE_NETWORK_ERROR = 2, // transport error, HTTP error status or time-out
    RESPONSE_SERVER_ERROR = 3,  // empty reply, or one that starts with "<"
};
using CheckCallback = std::function<void(RESPONSE_STATUS status, QJsonObject reply)>;

// One run of Update: follows the chain of packages from the installed version (asking the service
// for the successor of each version found), then downloads each package and installs it over the
// program folder, one after the other in the order found. Everything runs on the GUI thread but
// the unpacking and moving of files, which runs on a pool thread and reports back. The window
// shows what the four signals say; updateBtn marks the end of the run, whatever its outcome.
//
// Every request goes through the proxy of arguments 7 and 8 when they are given.
//
// The chain ends at the newest version the main program knew (argument 5), at a reply without a
// package, at a refusal, at a version code that does not rise, after MAX_PACKAGES packages, or
// once MAX_RETRIES retries of failed requests are used up in this run. A package is only taken
// from an "https" address (any host: the address came in the verified check reply, and the
// download verifies its own TLS peer). When the reply gives the package's SHA-256 digest
// ("sha256"), the downloaded file must match it before it is unpacked; a package without one is
// taken as the verified peer sent it, and the log says so.
class UpdateHelper : public QObject {
    Q_OBJECT
public:
    static const QString MSG_DOWNLOADING;     // "正在更新下载中..."
    static const QString MSG_UP_TO_DATE;      // "已是最新版本，无需更新！"
    static const QString MSG_DONE;            // "更新已完成，请启动程序"
    static const QString MSG_DOWNLOAD_FAILED; // "更新失败，请检查网络后重试！"
    static const QString MSG_UNPACK_FAILED;   // the unpacking failure, naming virus scanners
    static const QString MSG_TIMEOUT;         // "网络超时，请重试"
    static const QString MSG_SERVER_ERROR;    // "服务器出错，请通知技术人员"
    static const QString MSG_NETWORK_ERROR;   // "网络异常：", followed by the error text
    static const QString MSG_BAD_PACKAGE;     // a package address that is not "https", or a bad digest
    static const QString MSG_CHECKSUM;        // the download does not match its digest
    static const QString MSG_CANNOT_WRITE;    // the download file cannot be written
    static const QString MSG_NOT_RESTORED;    // files not put back after a failure; %1: the backup
                                              // folder (may break after each path separator)

    static constexpr int MAX_RETRIES = 6;   // retries of failed check requests in one run
    static constexpr int MAX_PACKAGES = 50; // packages of one chain

    // A helper for args. The program uses getInstance(); tests make their own.
    explicit UpdateHelper(const UpdateArgs& args, QObject* parent = nullptr);
    ~UpdateHelper() override;
    // The helper of this run, made (without parent) for UpdateArgs::current() on the first call.
    static UpdateHelper* getInstance();

    // Asks for the package after version v (-1: the installed version of argument 4), or ends the
    // chain when v has reached the newest version known to the main program.
    void requestCheckUpdate(int v);
    // The end of the chain: a non-empty message ends the run with it (nothing is installed);
    // otherwise the packages found are installed, or the run ends as up to date.
    void startDownload(const QString& message);
    // Installs the next package, or ends the run when all are installed.
    void downloadNext();

    // The package records found ("data" of each reply), in order, and how many are installed.
    QList<QJsonObject> packages;
    int installedCount = 0;
    // Retries of failed check requests so far in this run.
    int requestRetryCount = 0;
    // True once updateBtn has been emitted.
    bool isFinished() const { return m_finished; }

    // Tests only: how the installer moves files (InstallOptions::standard() otherwise).
    void setInstallOptionsForTesting(const InstallOptions& options) { m_installOptions = options; }

signals:
    void updateMsg(QString message);
    void updateCount(QString count);
    void updatePercent(qlonglong curr, qlonglong all);
    void updateBtn();

private:
    // Signs and posts body to the check-update address; callback gets the outcome exactly once,
    // within the request time-out. A reply that comes later reaches nobody.
    void postSignedRequest(const QJsonObject& body, CheckCallback callback);
    void onCheckUpdateResult(int v, RESPONSE_STATUS status, const QJsonObject& reply);
    bool isAcceptablePackage(const QJsonObject& data) const;
    // The package's digest in lower-case hex; empty when the reply gives none.
    static QByteArray expectedDigest(const QJsonObject& data);
    void onDownloadReadyRead();
    void onDownloadProgress(qint64 received, qint64 total);
    void onDownloadFinished(QNetworkReply* reply);
    void onInstalled(const InstallResult& result);
    // The end of the run: the message (also written to the log, which otherwise would not say how
    // a run ended) and the buttons.
    void finish(const QString& message);

    // A network access manager with the run's proxy.
    QNetworkAccessManager* makeManager();

    UpdateArgs m_args;
    QNetworkProxy m_proxy; // of arguments 7 and 8; none without
    QUrl m_checkUrl;
    QString m_downloadPath; // "update.zip" in the program folder
    QFile m_download;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QPointer<QNetworkReply> m_reply;
    QPointer<QTimer> m_stallTimer;
    bool m_stalled = false;
    bool m_writeFailed = false;
    bool m_finished = false;
    std::optional<InstallOptions> m_installOptions;
};

} // namespace updater
