// The dialogs of the payment road: the payment result in each of its states, the waiting prompt
// with and without cash, the operator chooser and the remark dialog with the shop's tags.

#include "UiShot.h"

#include "checkout/OperatorChooseDialog.h"
#include "checkout/PayResultDialog.h"
#include "checkout/RemarkDialog.h"
#include "checkout/ScanCodeDialog.h"
#include "model/LoginResult.h"
#include "model/PayData.h"
#include "model/PayResult.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"

#include <QVariantMap>

using uishot::save;

namespace {

// A logged-in shop with remark tags, cash allowed, and three staff members.
void fillCache() {
    CacheManage* cache = CacheManage::getInstance();
    auto* login = new LoginResult();
    login->setShopInfo({{QStringLiteral("shopName"), QStringLiteral("佩尔托演示店")},
                        {QStringLiteral("proceedsRemarkTags"),
                         QStringLiteral(R"(["打包","堂食","少辣","会员生日","发票已开"])")}});
    login->setAgentInfo({{QStringLiteral("cashStatus"), 1}});
    cache->replaceLoginResult(login);
    auto* staff = new UserResult(cache);
    staff->setUserList({QVariantMap{{QStringLiteral("userId"), 1001},
                                    {QStringLiteral("username"), QStringLiteral("admin")},
                                    {QStringLiteral("realname"), QStringLiteral("王芳")}},
                        QVariantMap{{QStringLiteral("userId"), 1002},
                                    {QStringLiteral("username"), QStringLiteral("cashier01")},
                                    {QStringLiteral("realname"), QStringLiteral("李明")}}});
    cache->userResult = staff;
    if (!cache->settingCheckout)
        cache->settingCheckout = new SettingCheckout();
    cache->settingCheckout->setIsOpenCash(true);
}

PayResultDialog* waitingDialog() {
    auto* dialog = new PayResultDialog();
    dialog->show();
    return dialog;
}

bool shoot(PayResultDialog* dialog, const QDir& folder, const QString& name) {
    const bool ok = save(dialog, folder, name);
    dialog->closeForLogout();
    return ok;
}

} // namespace

UISHOT_GROUP(checkout) {
    fillCache();
    bool ok = true;

    // ---- the payment result dialog ----
    PayResultDialog* dialog = waitingDialog();
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_waiting"));

    dialog = waitingDialog();
    for (int tick = 0; tick < 10; ++tick)
        dialog->countDowmElapsed();
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_waiting_closable"));

    dialog = waitingDialog();
    for (int tick = 0; tick < 60; ++tick)
        dialog->countDowmElapsed();
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_timed_out"));

    // Each dialog owns the PayData it shows and deletes it when it closes.
    const auto payment = [](const QString& message) {
        auto* payData = new PayData();
        payData->setMessage(message);
        return payData;
    };
    PayResult result;
    result.setTradeId(100123);
    result.setPayType(QStringLiteral("wx_pay"));
    result.setPayTypeText(QStringLiteral("微信支付"));
    result.setAmount(86.5);
    result.setMemberCoupon(5);
    result.setCardCoupon(3);
    result.setPointDeduction(1.5);
    result.setCouponFee(2);
    result.setSettlementTotalFee(84.5);
    result.setOriginProductAmount(100);
    dialog = waitingDialog();
    dialog->showResult(payment(QString()), &result, QStringLiteral("SUCCESS"));
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_success"));

    PayResult wallet;
    wallet.setPayType(QStringLiteral("member_wallet"));
    wallet.setNickname(QStringLiteral("李四"));
    wallet.setRemainAmount(5);
    dialog = waitingDialog();
    dialog->showResult(payment(QString()), &wallet, QStringLiteral("PS_MEMBER_CHANGE_WX_PAY"));
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_wallet_short"));

    PayResult settling;
    settling.setPayStatus(QStringLiteral("OPERATE_SETTLING"));
    dialog = waitingDialog();
    dialog->showResult(payment(QStringLiteral("押金已受理")), &settling, settling.payStatus());
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_deposit"));

    PayResult paying;
    paying.setPayStatus(QStringLiteral("USERPAYING"));
    dialog = waitingDialog();
    dialog->showResult(payment(QStringLiteral("用户支付中，请稍候")), &paying, paying.payStatus());
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_pending"));

    PayResult failed;
    failed.setPayStatus(QStringLiteral("PAYERROR"));
    dialog = waitingDialog();
    dialog->showResult(payment(QStringLiteral("支付失败：用户余额不足")), &failed, failed.payStatus());
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_failed"));

    dialog = waitingDialog();
    dialog->errorNetwork(QStringLiteral("网络异常：Timeout was reached"));
    ok &= shoot(dialog, folder, QStringLiteral("pay_result_network_error"));

    // ---- the waiting prompt ----
    auto* withCash = new PayData();
    auto* prompt = new ScanCodeDialog();
    prompt->showPay(withCash, QStringLiteral("128.5"));
    ok &= save(prompt, folder, QStringLiteral("scan_code_cash"));
    prompt->close();
    auto* preAuthorisation = new PayData();
    preAuthorisation->setIsAuthorization(true);
    prompt = new ScanCodeDialog();
    prompt->showPay(preAuthorisation, QStringLiteral("500"));
    ok &= save(prompt, folder, QStringLiteral("scan_code_no_cash"));
    prompt->close();

    // ---- the operator chooser and the remark dialog ----
    auto* chooser = new OperatorChooseDialog();
    chooser->show();
    ok &= save(chooser, folder, QStringLiteral("operator_choose"));
    chooser->close();

    RemarkDialog::remarkText = QStringLiteral("打包");
    auto* remark = new RemarkDialog();
    remark->show();
    ok &= save(remark, folder, QStringLiteral("remark_dialog"));
    remark->close();
    RemarkDialog::remarkText.clear();

    CacheManage::getInstance()->closeAll();
    return ok;
}
