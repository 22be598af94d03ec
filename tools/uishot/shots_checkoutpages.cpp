// The checkout pages: the checkout page in the main window, empty and filled; member checkout with
// a chosen and an unusable coupon, the wallet, points and the time-period discount; the pop-up of
// a coupon's reasons.

#include "UiShot.h"

#include "checkout/CheckoutChildForm.h"
#include "checkout/CheckoutMemberForm.h"
#include "checkout/CouponCardAdapter.h"
#include "model/LoginResult.h"
#include "model/PayData.h"
#include "service/CacheManage.h"
#include "shell/MainForm.h"
#include "ui/KvListView.h"
#include "ui/LeftTextEdit.h"
#include "ui/MessageDialog.h"

#include <QBoxLayout>
#include <QPushButton>

using uishot::save;

namespace {

void fillCache() {
    CacheManage* cache = CacheManage::getInstance();
    auto* login = new LoginResult();
    login->setShopInfo({{QStringLiteral("shopName"), QStringLiteral("佩尔托演示店")}});
    login->setUserInfo({{QStringLiteral("realname"), QStringLiteral("李明")}});
    cache->replaceLoginResult(login);
    if (!cache->settingCheckout)
        cache->settingCheckout = new SettingCheckout();
    if (!cache->settingIdentify)
        cache->settingIdentify = new SettingIdentify();
}

// A first calculation for 张三: his first coupon cannot be used, so nothing is chosen by itself.
const char kMemberResult[] = R"({"payType":"wx_pay",
 "memberInfo":{"id":5001,"nickname":"张三","cardNumber":"880000005001","remainAmount":"200.00",
               "remainPoint":1500,"cellphone":"138****0001"},
 "cardData":{"canUse":3,"canNotUse":1,"cardList":[
   {"cardMemberRelationId":7004,"canUse":0,"limitSuperposed":0,"isTimeDiscountSuperpose":1,"leastCost":0,
    "title":"周末专享10元券","cardType":"CASH","limitSuperposedText":"可叠加使用","reason":["仅限周末使用"]},
   {"cardMemberRelationId":7001,"canUse":1,"limitSuperposed":0,"isTimeDiscountSuperpose":1,"leastCost":20,
    "title":"满20减5元券","cardType":"CASH","limitSuperposedText":"可叠加使用","reason":[]},
   {"cardMemberRelationId":7002,"canUse":1,"limitSuperposed":1,"isTimeDiscountSuperpose":1,"leastCost":0,
    "title":"8.8折券","couponText":"8.8折","cardType":"DISCOUNT","limitSuperposedText":"不可与其他优惠券叠加",
    "reason":[]},
   {"cardMemberRelationId":7003,"canUse":1,"limitSuperposed":0,"isTimeDiscountSuperpose":0,"leastCost":0,
    "title":"无门槛3元券","cardType":"CASH","limitSuperposedText":"可叠加使用","reason":[]}]},
 "discountParams":{"incomeAmount":16.5,"memberCoupon":1.5,"cardCoupon":5,"pointDeduction":10,
   "pointDeductionDetail":{"pointList":[{"spentPoint":500,"pointDeduction":5},
                                        {"spentPoint":1000,"pointDeduction":10}]},
   "memberCouponDetail":{"discount":9.5,"text":"金卡会员9.5折"},
   "productCoupon":{"coupon":2,"couponPer":0,"unit":"元"}}})";

} // namespace

UISHOT_GROUP(checkoutpages) {
    fillCache();
    bool ok = true;
    {
        MainForm form;
        form.refreshNetwork(true);
        auto* page = new CheckoutChildForm(&form);
        page->parentForm = &form;
        form.pageLayout->addWidget(page);
        form.show();
        ok &= save(&form, folder, QStringLiteral("checkout-page-empty"));
        page->etAmount->setText(QStringLiteral("128.50"));
        page->etUnDiscountAmount->setText(QStringLiteral("20.00"));
        page->etPayCode->setText(QStringLiteral("134567890123456789"));
        ok &= save(&form, folder, QStringLiteral("checkout-page-filled"));
    }

    // The screen as the service's answer to the wallet, 1000 points and 7001 left it; no
    // calculation leaves for the picture.
    CheckoutMemberForm member;
    member.show();
    auto* payData = new PayData();
    payData->setAmount(QStringLiteral("35.00"));
    payData->setPayAmount(QStringLiteral("35.00"));
    payData->setPayType(QStringLiteral("member_wallet"));
    payData->setPoint(1000);
    member.findCouponCard(QString::fromUtf8(kMemberResult), payData);
    member.isReady = false;
    member.lv->setCurrentRow(1, QItemSelectionModel::Toggle);
    member.isReady = true;
    ok &= save(&member, folder, QStringLiteral("member-checkout"));

    auto* reasonRow = qobject_cast<CouponCardAdapter*>(member.lv->itemWidget(member.lv->item(0)));
    reasonRow->btnReason->click();
    if (MessageDialog* reasons = uishot::lastWindowOf<MessageDialog>()) {
        ok &= save(reasons, folder, QStringLiteral("coupon-reasons"));
        reasons->close();
    } else {
        ok = false;
    }
    member.hide();
    CacheManage::getInstance()->selectedCoupons.clear();
    CacheManage::getInstance()->closeAll();
    return ok;
}
