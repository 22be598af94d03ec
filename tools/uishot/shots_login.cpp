// The login window in password mode (first start: the hints show) and in QR mode, before and after
// the code was scanned, and the authorisation dialog of the permission check.
#include "UiShot.h"

#include "model/LoginCodeResult.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"
#include "session/PermissionDialog.h"
#include "shell/LoginForm.h"
#include "ui/KvUiManage.h"

#include "AppPaths.h"

#include <QRadioButton>
#include <QTemporaryDir>

using uishot::save;

UISHOT_GROUP(login) {
    // An empty program folder: no remembered login, nothing written beside the pictures' program.
    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    bool ok = true;

    auto* form = qobject_cast<LoginForm*>(KvUiManage::getInstance()->showForm<LoginForm>(false));
    LoginCodeResult code;
    code.setCodeNum(QStringLiteral("4821007316590042"));
    code.setUrl(QStringLiteral("https://localhost:18443/qr/login?codeNum=4821007316590042"));
    code.setExpireIn(120);
    emit KvUiManage::getInstance()->login_get_qrcode(true, &code);
    ok &= save(form, folder, QStringLiteral("login-password"));

    form->findChild<QRadioButton*>(QStringLiteral("rbScan"))->click();
    emit KvUiManage::getInstance()->login_get_qrcode(true, &code);
    ok &= save(form, folder, QStringLiteral("login-qr"));
    form->onQrScanned();
    ok &= save(form, folder, QStringLiteral("login-qr-scanned"));
    form->hide();

    UserResult staff;
    staff.setUserList({QVariantMap{{"username", "admin"}, {"realname", "王芳"}},
                       QVariantMap{{"username", "cashier01"}, {"realname", "李明"}},
                       QVariantMap{{"username", "cashier02"}, {"realname", "赵静"}}});
    CacheManage::getInstance()->userResult = &staff;
    auto* dialog = new PermissionDialog(QStringLiteral("pay_refund"), nullptr);
    dialog->show();
    ok &= save(dialog, folder, QStringLiteral("permission-dialog"));
    dialog->close();
    CacheManage::getInstance()->userResult = nullptr;

    AppPaths::setBaseDir(QString());
    return ok;
}
