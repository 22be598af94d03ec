// Trade records: the trade list with payments and a refund record, and the filter dialog of a
// pre-authorisation shop with some choices made.

#include "UiShot.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/QueryTradeListResult.h"
#include "model/TradeSearchFilter.h"
#include "model/UserResult.h"
#include "records/TradeChildForm.h"
#include "records/TradeFilterDialog.h"
#include "service/CacheManage.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QThreadPool>

using uishot::save;

namespace {

QJsonObject trade(int id, int type, const QString& payType, const QString& payTypeText, double amount,
                  const QString& state, const QString& stateText, const QString& module, const QString& who,
                  const QString& time) {
    return QJsonObject{{"tradeId", id},
                       {"type", type},
                       {"incomeAmount", amount},
                       {"payType", payType},
                       {"payTypeText", payTypeText},
                       {"payStatus", state},
                       {"payStatusText", stateText},
                       {"module", module},
                       {"realname", who},
                       {"createTime", time}};
}

// The page's own query goes nowhere here: its failure and the loading panel are put away.
void settleOwnQuery() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    DialogManage::hideLoading();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Toast*>(widget))
            delete widget;
    QCoreApplication::processEvents();
}

void logIn() {
    CacheManage* cache = CacheManage::getInstance();
    auto* login = new LoginResult();
    jsonToQObject(QStringLiteral(R"({"userInfo": {"userId": 1002, "realname": "李明"},
                                     "shopInfo": {"shopId": 200, "shopName": "佩尔托演示店", "usePreAuth": 1}})"),
                  login);
    cache->replaceLoginResult(login);
    auto* filter = new TradeSearchFilter(cache);
    jsonToQObject(QStringLiteral(
                      R"({"payTypeData": {"wxPay": "微信支付", "aliPay": "支付宝", "memberWallet": "会员钱包",
                                                     "unionOnline": "银联钱包", "unionOffline": "银行卡", "cash": "现金支付"},
                                     "payStatusData": {"SUCCESS": "支付成功", "REFUND": "部分退款",
                                                       "REFUND_SUCCESS": "全额退款", "NOTPAY": "未支付",
                                                       "REVOKED_SUCCESS": "已撤销"},
                                     "posTypeData": {"1": "扫码收款", "2": "预授权", "4": "预授权完成"}})"),
                  filter);
    cache->tradeSearchFilter = filter;
    auto* staff = new UserResult(cache);
    jsonToQObject(QStringLiteral(R"({"userList": [{"userId": 1001, "realname": "王芳"},
                                                  {"userId": 1002, "realname": "李明"},
                                                  {"userId": 1003, "realname": "赵静"}]})"),
                  staff);
    cache->userCodeResult = staff;
}

} // namespace

UISHOT_GROUP(records) {
    bool ok = true;
    logIn();

    auto* page = new TradeChildForm();
    page->show();
    settleOwnQuery();
    const QJsonArray trades{
        trade(100021, 1, "wx_pay", "微信支付", 248.0, "SUCCESS", "支付成功", "pay", "李明",
              "2024-05-01 16:42:10"),
        trade(100020, 2, "ali_pay", "支付宝", 10.0, "REFUND_SUCCESS", "退款成功", "pay", "王芳",
              "2024-05-01 16:30:05"),
        trade(100019, 1, "member_wallet", "会员钱包", 42.5, "SUCCESS", "支付成功", "pay", "李明",
              "2024-05-01 15:58:47"),
        trade(100018, 1, "cash", "现金支付", 100.0, "SUCCESS", "支付成功", "recharge", "王芳",
              "2024-05-01 15:12:33"),
        trade(100017, 1, "union_online", "银联钱包", 500.0, "OPERATE_SUCCESS", "预授权成功", "pay", "王芳",
              "2024-05-01 14:05:00"),
        trade(100016, 1, "wx_pay", "微信支付", 8.0, "NOTPAY", "未支付", "pay", "李明", "2024-05-01 13:40:21"),
    };
    QSharedPointer<QueryTradeListResult> reply(new QueryTradeListResult);
    jsonObjectToQObject<QueryTradeListResult>(
        QJsonObject{{"index", 1}, {"pageCount", 20}, {"totalCount", 6}, {"tradeList", trades}}, reply.data());
    emit KvUiManage::getInstance()->query_trade(reply);
    page->findChild<QLineEdit*>(QStringLiteral("etSearch"))->setFocus();
    ok &= save(page, folder, QStringLiteral("trade-list"));

    SearchTrade search;
    search.mode = 1;
    search.payTypeList = {QStringLiteral("wx_pay")};
    search.payStatusList = {QStringLiteral("SUCCESS"), QStringLiteral("REFUND")};
    search.staffList = {1002};
    search.beginAmount = QStringLiteral("10.00");
    auto* dialog = new TradeFilterDialog(search, [](SearchTrade) {});
    dialog->show();
    ok &= save(dialog, folder, QStringLiteral("trade-filter"));
    dialog->close();

    page->close();
    delete page;
    CacheManage::getInstance()->closeAll();
    return ok;
}
