// Login, staff lists, permission check and update check of the request layer.
#include "HttpAction.h"

#include "model/GlobalConst.h"
#include "model/JsonBinding.h"

#include "model/LoginCodeResult.h"
#include "model/LoginResult.h"
#include "model/UpdateData.h"
#include "model/UserInfo.h"

#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"

#include <QJsonDocument>
#include <QScopedPointer>
#include <QWidget>

namespace {

QJsonObject getTimeBody() {
    QJsonObject body;
    body.insert(QStringLiteral("getTime"), DateTimeUtil::getunixtime());
    return body;
}

} // namespace

void HttpAction::login(const QString& username, const QString& password, const QString& shopId,
                       std::function<void(bool)> callback) {
    QJsonObject body;
    body.insert(QStringLiteral("username"), username);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("shopId"), shopId);
    body.insert(QStringLiteral("appAppid"), QString());
    postWithLoading(
        "/api/User/login", body, QStringLiteral("登录中"),
        [this, callback](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS) {
                const bool taken = onLoginSuccess(data.data);
                if (callback)
                    callback(taken);
            } else if (status == RESPONSE_FAIL) {
                Toast::showTip(QStringLiteral("登录失败:") + data.message, 0, false);
                if (callback)
                    callback(false);
            }
        },
        false);
}

void HttpAction::getLoginCode() {
    QJsonObject body;
    body.insert(QStringLiteral("userType"), QStringLiteral("shop"));
    post(
        "/api/User/getLoginCode", body,
        [](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS) {
                LoginCodeResult result;
                jsonToQObject(data.data, &result);
                emit KvUiManage::getInstance()->login_get_qrcode(true, &result);
            } else if (status == RESPONSE_FAIL) {
                emit KvUiManage::getInstance()->login_get_qrcode(false, nullptr);
            }
        },
        false, false);
}

void HttpAction::queryLoginCode(const QString& codeNum, std::function<void()> onScanned,
                                std::function<bool()> isCurrent, std::function<void()> onDone) {
    QJsonObject body;
    body.insert(QStringLiteral("codeNum"), codeNum);
    post(
        "/api/User/queryLoginCode", body,
        [this, onScanned, isCurrent, onDone](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS) {
                if (!isCurrent || isCurrent())
                    onLoginSuccess(data.data);
                else
                    qInfo("login: a QR login of a code no longer shown was dropped");
            } else if (status == RESPONSE_FAIL) {
                LoginResult result;
                jsonToQObject(data.data, &result);
                if (result.status() == QLatin1String("scan") && onScanned)
                    onScanned();
            }
            if (onDone)
                onDone();
        },
        false, false);
}

bool HttpAction::onLoginSuccess(const QString& data) {
    if (SessionCache::isLoggedIn()) {
        qInfo("login: a second successful login while logged in was ignored");
        return false;
    }
    const QPointer<LoginResult> login = SessionCache::replaceLoginResult(data);
    const QPointer<UserInfo> user = login ? login->userInfoObject() : QPointer<UserInfo>();
    qInfo("%s",
          QStringLiteral("[%1]成功登陆插件").arg(user ? user->realname() : QString()).toUtf8().constData());
    userList();
    userCodeList();
    permissionList();
    getV3TradeSearchInfo();
    memberLevelList();
    getDeskCode();
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->hide();
    hooks.initAfterLogin();
    Toast::showTip(QStringLiteral("登录成功"), 0, false);
    return true;
}

void HttpAction::fetchList(const QByteArray& path, void (*replace)(const QString&)) {
    post(
        path, getTimeBody(),
        [replace](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS)
                replace(data.data);
        },
        false, false);
}

void HttpAction::userList() {
    fetchList("/api/Staff/userList", &SessionCache::replaceUserResult);
}

void HttpAction::userCodeList() {
    fetchList("/api/Staff/userCodeList", &SessionCache::replaceUserCodeResult);
}

void HttpAction::permissionList() {
    fetchList("/api/Rest/permissionList", &SessionCache::replacePermissionResult);
}

void HttpAction::getV3TradeSearchInfo() {
    fetchList("/api/Trade/getV3TradeSearchInfo", &SessionCache::replaceTradeSearchFilter);
}

void HttpAction::memberLevelList() {
    fetchList("/api/Member/memberLevelList", &SessionCache::replaceMemberLevelList);
}

void HttpAction::getDeskCode() {
    // May run on a pool thread (the login window's start-up task): the device code is read there
    // through the seam, which only reads a value set once.
    QJsonObject body;
    body.insert(QStringLiteral("bindCode"), hooks.deviceCode());
    post(
        "/api/Staff/getDeskCode", body,
        [](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS)
                SessionCache::replaceCashDeskResult(data.data);
        },
        false, false);
}

void HttpAction::verifyUserPermission(const QString& permission, std::function<void(bool)> callback,
                                      QPointer<UserInfo> user, const QString& password) {
    QJsonObject body;
    body.insert(QStringLiteral("permission"), permission);
    if (user) {
        body.insert(QStringLiteral("username"), user->username());
        body.insert(QStringLiteral("password"), password);
    }
    post(
        "/api/Staff/verifyUserPermission", body,
        [callback](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS) {
                const QJsonObject reply = QJsonDocument::fromJson(data.data.toUtf8()).object();
                if (callback)
                    callback(reply.value(QStringLiteral("hasPermission")).toInt() == 1);
                return;
            }
            Toast::showTip(data.message, 0, false);
            if (callback)
                callback(false);
        },
        false, false);
}

void HttpAction::checkUpdate(int versionCode) {
    checkUpdateStep(versionCode, 0);
}

void HttpAction::checkUpdateStep(int versionCode, int found) {
    const int version = versionCode == -1 ? GlobalConst::VERSION_CODE : versionCode;
    const int bound = hooks.updateMaxVersionCode();
    if (bound > 0 && version >= bound) {
        hooks.showUpdateCheckResult();
        return;
    }
    QJsonObject body;
    body.insert(QStringLiteral("appType"), QString::fromLatin1(GlobalConst::APP_TYPE));
    body.insert(QStringLiteral("versionCode"), version);
    body.insert(QStringLiteral("packageType"), QStringLiteral("2"));
    post(
        GlobalConst::CHECK_UPDATE_URL, body,
        [this, version, found](RESPONSE_STATUS status, HttpData data) {
            if (status != RESPONSE_SUCCESS) {
                hooks.showUpdateCheckResult();
                return;
            }
            QPointer<UpdateData> record(new UpdateData);
            jsonToQObject(data.data, record);
            if (record->downloadUrl().isEmpty() || record->versionCode() <= version) {
                // No newer version; one that does not rise would make the chain ask forever.
                delete record.data();
                hooks.showUpdateCheckResult();
                return;
            }
            const int next = record->versionCode();
            hooks.appendUpdate(record);
            if (found + 1 >= MAX_UPDATE_CHAIN) {
                hooks.showUpdateCheckResult();
                return;
            }
            checkUpdateStep(next, found + 1);
        },
        false, false);
}
