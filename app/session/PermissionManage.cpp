#include "PermissionManage.h"

#include "PermissionDialog.h"

#include "model/LoginResult.h"
#include "model/PermissionData.h"
#include "model/PermissionResult.h"
#include "service/CacheManage.h"
#include "ui/Toast.h"

#include <QPointer>
#include <QWidget>

const QString PermissionManage::RECHARGE_GIVE_KEY = QStringLiteral("member_wallet_cash_recharge_allow_give");

namespace {

const QString kOperate = QStringLiteral("operate");

bool answer(const std::function<void(bool)>& callback, bool granted) {
    if (callback)
        callback(granted);
    return granted;
}

} // namespace

bool PermissionManage::check(const QString& key, std::function<void(bool)> callback) {
    return checkFor(nullptr, key, std::move(callback));
}

bool PermissionManage::checkFor(QWidget* asker, const QString& key, std::function<void(bool)> callback) {
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<LoginResult> login = cache->loginResult;
    if (!login || !login->userInfoObject()) {
        Toast::showTip(QStringLiteral("权限校验失败，登录信息有误。"), 0, false);
        return answer(callback, false);
    }
    if (cache->permissionKeys.contains(key))
        return answer(callback, true);
    const QPointer<PermissionResult> definitions = cache->permissionResult;
    if (!definitions) {
        Toast::showTip(QStringLiteral("权限校验异常，请重新登录并重试。"), 0, false);
        return answer(callback, false);
    }
    for (const QPointer<PermissionData>& definition : definitions->permissionListObjects()) {
        if (!definition || definition->key() != key)
            continue;
        if (definition->type() == kOperate) {
            if (key == RECHARGE_GIVE_KEY)
                continue;
            // Another staff member may grant it: the dialog answers when it closes.
            if (asker && callback) {
                // The action belongs to the asking window: once it is gone, nothing is granted.
                const QPointer<QWidget> guard(asker);
                callback = [guard, inner = std::move(callback)](bool granted) {
                    inner(granted && guard && guard->isVisible());
                };
            }
            PermissionDialog* dialog = new PermissionDialog(key, std::move(callback), asker);
            dialog->show();
            return false;
        }
        Toast::showTip(definition->tips(), 0, false);
    }
    return answer(callback, false);
}
