// The trade detail window (a partly refunded payment, a refund record, an open card
// pre-authorisation) and its refund and completion dialogs, with trades as the service sends them.

#include "UiShot.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "records/AuthFinishDialog.h"
#include "records/RefundDialog.h"
#include "records/TradeDetailForm.h"
#include "service/CacheManage.h"
#include "ui/KvUiManage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

using uishot::save;

namespace {

QJsonObject partlyRefunded() {
    return QJsonObject{{"type", 1},
                       {"tradeId", 100005},
                       {"shopId", 200},
                       {"module", "pay"},
                       {"payType", "ali_pay"},
                       {"payTypeText", "支付宝"},
                       {"payStatus", "REFUND"},
                       {"payStatusText", "部分退款"},
                       {"incomeAmount", 40.0},
                       {"memberCoupon", 2.0},
                       {"createTime", "2024-05-01 14:20:31"},
                       {"remark", "少收一件，顾客要求部分退款"},
                       {"realname", "赵静"},
                       {"refundList", QJsonArray{QJsonObject{{"refundStatus", 1}, {"refundAmount", 10.0}}}}};
}

QJsonObject refundRecord() {
    return QJsonObject{{"type", 2},
                       {"tradeId", 100005},
                       {"amount", 10.0},
                       {"refundId", "300002"},
                       {"payType", "ali_pay"},
                       {"payStatusText", "退款成功"},
                       {"sn", "PD20240501001"},
                       {"transactionId", "2024050122001412345678901234"},
                       {"operateTime", "2024-05-01 14:25:02"},
                       {"realname", "王芳"}};
}

QJsonObject openAuthorisation() {
    return QJsonObject{{"type", 1},
                       {"tradeId", 100006},
                       {"shopId", 200},
                       {"posType", 2},
                       {"posTypeText", "预授权"},
                       {"module", "pay"},
                       {"payType", "union_online"},
                       {"payTypeText", "银联钱包"},
                       {"payStatus", "OPERATE_SUCCESS"},
                       {"payStatusText", "操作成功"},
                       {"incomeAmount", 500.0},
                       {"createTime", "2024-05-01 14:25:00"},
                       {"remark", "押金"},
                       {"realname", "王芳"}};
}

void showTrade(const QJsonObject& json) {
    auto* trade = new TradeData;
    jsonObjectToQObject<TradeData>(json, trade);
    CacheManage::getInstance()->replaceTradeData(trade);
    TradeDetailForm::showCachedTrade();
}

} // namespace

UISHOT_GROUP(tradedetail) {
    bool ok = true;
    CacheManage* cache = CacheManage::getInstance();
    auto* login = new LoginResult();
    jsonToQObject(QStringLiteral(R"({"userInfo": {"userId": 1003, "realname": "赵静"},
                                     "shopInfo": {"shopId": 200, "shopName": "佩尔托演示店", "usePreAuth": 1}})"),
                  login);
    cache->replaceLoginResult(login);

    showTrade(partlyRefunded());
    auto* form = uishot::lastWindowOf<TradeDetailForm>();
    ok &= form && save(form, folder, QStringLiteral("trade-detail"));

    auto* refund = new RefundDialog(form->trade, [](RefundOutcome) {});
    refund->show();
    refund->etReason->setText(QStringLiteral("顾客退货"));
    ok &= save(refund, folder, QStringLiteral("refund-dialog"));
    refund->close();

    showTrade(refundRecord());
    ok &= save(form, folder, QStringLiteral("trade-detail-refund"));

    showTrade(openAuthorisation());
    ok &= save(form, folder, QStringLiteral("trade-detail-preauth"));

    auto* finish = new AuthFinishDialog(form->trade);
    finish->show();
    finish->etAmount->setText(QStringLiteral("200.00"));
    ok &= save(finish, folder, QStringLiteral("auth-finish-dialog"));
    finish->close();

    form->hide();
    cache->closeAll();
    return ok;
}
