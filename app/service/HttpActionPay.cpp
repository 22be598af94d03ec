// Payment, trade and shift operations of the request layer.
#include "HttpAction.h"

#include "model/GlobalConst.h"
#include "model/JsonBinding.h"

#include "model/BroadcastListResult.h"
#include "model/HttpResult.h"
#include "model/PayData.h"
#include "model/QueryTradeListResult.h"
#include "model/RefundResult.h"
#include "model/SearchTrade.h"
#include "model/SettleDetailData.h"
#include "model/SettleRecordResult.h"
#include "model/SettleResult.h"
#include "model/TradeData.h"

#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"
#include "Json.h"
#include "RandomUtil.h"

#include <QJsonArray>
#include <QScopedPointer>

namespace {

constexpr int ACTION_COUPON_STATIC = 1006;
constexpr int ACTION_MICROPAY = 1007;

void toast(const QString& text) {
    Toast::showTip(text, 0, false);
}

// The failures of a discount calculation that carry no message of the service.
const QString COUPON_NETWORK_MESSAGE = QStringLiteral("网络异常，优惠计算失败，请重试");
const QString COUPON_FAILED_MESSAGE = QStringLiteral("优惠计算失败，请重试");

QString orDefault(const QString& message, const QString& fallback) {
    return message.isEmpty() ? fallback : message;
}

} // namespace

void HttpAction::v3Micropay(QPointer<PayData> payData, bool isRetry) {
    if (!payData) {
        qCritical("HttpAction: a payment without its record is not sent");
        return;
    }
    emit KvUiManage::getInstance()->clear_input_text();
    const QString uuid = QString::fromLatin1(RandomUtil::getUUid());
    payData->setUuid(uuid);
    SessionCache::setPayUuid(uuid);
    if (!isRetry && SessionCache::isUseSocket() &&
        hooks.socketSendRequest(payData, ACTION_MICROPAY, [this, payData]() { micropayFallback(payData); })) {
        return;
    }
    QJsonObject body;
    body.insert(QStringLiteral("authCode"), payData->authCode());
    body.insert(QStringLiteral("payAmount"), payData->payAmount());
    body.insert(QStringLiteral("payType"), payData->payType());
    body.insert(QStringLiteral("remark"), payData->remark());
    body.insert(QStringLiteral("unDiscountAmount"), payData->unDiscountAmount());
    body.insert(QStringLiteral("fromType"), payData->fromType());
    body.insert(QStringLiteral("cardList"), Json::toJsonValue(payData->cardList()));
    body.insert(QStringLiteral("checkMember"), payData->checkMember());
    Json::insertWhole(body, QStringLiteral("operateUserId"), payData->operateUserId());
    body.insert(QStringLiteral("posType"), payData->posType());
    body.insert(QStringLiteral("point"), payData->point());
    body.insert(QStringLiteral("usePoint"), payData->usePoint());
    Json::insertWhole(body, QStringLiteral("oldTradeId"), payData->oldTradeId());
    body.insert(QStringLiteral("isFromFacePay"), payData->isFromFacePay());
    Json::insertWhole(body, QStringLiteral("memberId"), payData->memberId());
    Task task = makeTask(
        "/api/Pay/v3Micropay", body,
        [this, payData, uuid](RESPONSE_STATUS status, HttpData data) {
            // The request layer's own failures (refresh failed, login ended) mean the service did
            // not take the payment: the dialog shows them like a transfer failure.
            const bool notTaken = status == RESPONSE_FAIL && (data.status == -1 || data.status == -2);
            if (status == RESPONSE_NETWORK_ERROR || status == RESPONSE_SERVER_ERROR || notTaken) {
                reportPaymentError(payData, uuid, data.message);
                return;
            }
            HttpResult result;
            result.setStatus(data.status);
            result.setMessage(data.message);
            result.setData(data.data);
            hooks.onMicropayResult(&result, payData);
        },
        true, false);
    // Repeated after a token refresh only while the payment is still on screen.
    task.guarded = true;
    task.guard = payData.data();
    start(task);
}

bool HttpAction::isPaymentNotTaken(const QString& message) {
    return message == REFRESH_FAILED_MESSAGE || message == TOO_MANY_WAITING_MESSAGE ||
           message == LOGGED_OUT_MESSAGE;
}

void HttpAction::reportPaymentError(QPointer<PayData> payData, const QString& uuid, const QString& message) {
    if (!payData || payData->uuid() != uuid || uuid != SessionCache::payUuid()) {
        qInfo("HttpAction: failure of payment %s, no longer on screen: %s", qPrintable(uuid),
              qPrintable(message));
        return;
    }
    emit KvUiManage::getInstance()->pay_network_error(message);
}

void HttpAction::micropayFallback(QPointer<PayData> payData) {
    if (!payData) {
        qCritical("HttpAction: the socket payment failed after its record was closed; not sent again");
        return;
    }
    hooks.closePayDialogKeepingData(payData);
    DialogManage::showConfirm(
        QStringLiteral("支付时发生网络波动，请校验客户是否扣款成功。若未扣款成功，请点击【确定】重新支付。"),
        [this, payData](bool confirmed) {
            if (!confirmed) {
                delete payData.data();
                return;
            }
            // The payment dialog comes back before the payment is sent again.
            hooks.reopenPayDialog(payData);
            v3Micropay(payData, true);
        });
}

void HttpAction::couponStatic(QPointer<PayData> payData) {
    if (!payData)
        return;
    payData->buildCardList(SessionCache::selectedCoupons());
    // A calculation whose socket is lost before its answer fails: the page goes back to the state
    // before the change, and the cashier makes it again.
    if (hooks.socketSendRequest(payData, ACTION_COUPON_STATIC, [payData]() {
            qInfo("HttpAction: the socket was lost before a discount calculation was answered");
            toast(COUPON_NETWORK_MESSAGE);
            emit KvUiManage::getInstance()->calculate_coupon_fail(payData);
        }))
        return;
    postCouponStatic(payData);
}

void HttpAction::postCouponStatic(QPointer<PayData> payData) {
    if (!payData)
        return;
    QJsonObject body;
    body.insert(QStringLiteral("payAmount"), payData->payAmount());
    body.insert(QStringLiteral("payType"), payData->payType());
    body.insert(QStringLiteral("attach"), payData->remark());
    body.insert(QStringLiteral("remark"), payData->remark());
    body.insert(QStringLiteral("fromType"), payData->fromType());
    body.insert(QStringLiteral("unDiscountAmount"), payData->unDiscountAmount());
    Json::insertWhole(body, QStringLiteral("memberId"), payData->memberId());
    body.insert(QStringLiteral("usePoint"), payData->usePoint());
    body.insert(QStringLiteral("point"), payData->point());
    body.insert(QStringLiteral("module"), payData->module());
    body.insert(QStringLiteral("cardList"), Json::toJsonValue(payData->cardList()));
    // Every calculation is answered exactly once, with the request it belongs to: a refusal, a
    // network or server error (the request layer has shown it) and any other status fail.
    post(
        "/api/Pay/couponStatic", body,
        [payData](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS && data.status == 1) {
                emit KvUiManage::getInstance()->calculate_coupon_success(data.data, true, payData);
                return;
            }
            if (status == RESPONSE_FAIL || status == RESPONSE_SUCCESS)
                toast(orDefault(data.message, COUPON_FAILED_MESSAGE));
            emit KvUiManage::getInstance()->calculate_coupon_fail(payData);
        },
        false, false);
}

void HttpAction::queryTrade(qint64 tradeId, const QString& payType, bool toDetail, bool polling,
                            const QString& uuid) {
    QJsonObject body;
    Json::insertWhole(body, QStringLiteral("tradeId"), tradeId);
    body.insert(QStringLiteral("payType"), payType);
    postWithLoading(
        "/api/Pay/queryTrade", body, polling ? QString() : QStringLiteral("检查支付结果中"),
        [this, toDetail, polling, uuid](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS) {
                TradeData trade;
                jsonToQObject(data.data, &trade);
                if (toDetail)
                    emit KvUiManage::getInstance()->check_status(data.data);
                else
                    hooks.onQueryTradeResult(&trade, polling, uuid);
            } else if (status == RESPONSE_FAIL) {
                toast(data.message);
            }
        },
        true);
}

void HttpAction::tradeDetail(qint64 tradeId, const QString& loadingText, int mode) {
    QJsonObject body;
    Json::insertWhole(body, QStringLiteral("tradeId"), tradeId);
    postWithLoading(
        "/api/Trade/tradeDetail", body, loadingText,
        [this, mode](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_FAIL) {
                toast(data.message);
                return;
            }
            if (status != RESPONSE_SUCCESS)
                return;
            if (mode == 0 || mode == 1 || mode == 5) {
                QScopedPointer<TradeData> trade(new TradeData);
                jsonToQObject(data.data, trade.data());
                if (mode == 5)
                    hooks.printRefund(trade.data());
                else
                    hooks.printTrade(trade.data(), mode == 1, false);
            } else if (mode == 2) {
                const QPointer<TradeData> trade = SessionCache::replaceTradeData(data.data);
                if (trade)
                    trade->setType(1);
                hooks.showTradeDetail();
            }
        },
        false);
}

void HttpAction::v3TradeList(const SearchTrade& search) {
    QJsonObject body;
    body.insert(QStringLiteral("wordRecordId"), search.wordRecordId);
    body.insert(QStringLiteral("mode"), QString::number(search.mode));
    body.insert(QStringLiteral("startTime"), search.startTime);
    body.insert(QStringLiteral("endTime"), search.endTime);
    body.insert(QStringLiteral("beginAmount"), search.beginAmount);
    body.insert(QStringLiteral("endAmount"), search.endAmount);
    body.insert(QStringLiteral("index"), search.index);
    body.insert(QStringLiteral("pageCount"), search.pageCount);
    body.insert(QStringLiteral("search"), search.search);
    if (search.relevancePosType >= 0)
        body.insert(QStringLiteral("relevancePosType"), search.relevancePosType);
    body.insert(QStringLiteral("staffList"), Json::toJsonValue(search.staffList));
    body.insert(QStringLiteral("payTypeList"), QJsonArray::fromVariantList(search.payTypeList));
    body.insert(QStringLiteral("payStatusList"), QJsonArray::fromVariantList(search.payStatusList));
    body.insert(QStringLiteral("posTypeList"), QJsonArray::fromVariantList(search.posTypeList));
    postForRecord<QueryTradeListResult>(
        "/api/Trade/v3TradeList", body, QStringLiteral("查询中"),
        [](RESPONSE_STATUS status, HttpData data, QSharedPointer<QueryTradeListResult> page) {
            if (status == RESPONSE_SUCCESS)
                emit KvUiManage::getInstance()->query_trade(page);
            else if (status == RESPONSE_FAIL)
                toast(data.message);
        },
        false);
}

void HttpAction::refund(QPointer<TradeData> trade, const QString& refundFee, const QString& remark,
                        RefundAnswer answer, int cardCheck, const QString& loadingText) {
    if (!trade) {
        qCritical("HttpAction: a refund without its trade is not sent");
        return;
    }
    QJsonObject body;
    Json::insertWhole(body, QStringLiteral("tradeId"), trade->tradeId());
    body.insert(QStringLiteral("refundFee"), refundFee);
    body.insert(QStringLiteral("fromType"), QString::fromLatin1(GlobalConst::APP_TYPE));
    body.insert(QStringLiteral("payType"), trade->payType());
    body.insert(QStringLiteral("remark"), remark);
    body.insert(QStringLiteral("cardCheck"), cardCheck);
    postWithLoading(
        "/api/Pay/refund", body, loadingText,
        [this, trade, answer](RESPONSE_STATUS status, HttpData data) {
            switch (status) {
            case RESPONSE_SUCCESS: {
                toast(QStringLiteral("撤销成功"));
                RefundResult result;
                jsonToQObject(data.data, &result);
                hooks.printRefundRecord(result.refundInfoObject(), trade, result.memberInfoObject(), false);
                if (answer)
                    answer(RefundOutcome::Refunded);
                break;
            }
            case RESPONSE_FAIL:
                if (answer)
                    answer(RefundOutcome::Refused);
                toast(data.message);
                break;
            case RESPONSE_NETWORK_ERROR:
            case RESPONSE_SERVER_ERROR:
                // The request layer has told the cashier; whether the refund went through is
                // unknown, and the caller must not leave a second refund one click away.
                if (answer)
                    answer(RefundOutcome::Unknown);
                break;
            }
        },
        true);
}

void HttpAction::nearbyStatRecord(int codeId) {
    QJsonObject body;
    body.insert(QStringLiteral("codeId"), codeId);
    body.insert(QStringLiteral("sn"), hooks.deviceCode());
    body.insert(QStringLiteral("settleType"), QStringLiteral("hand"));
    postForRecord<SettleResult>(
        "/api/StaffStat/nearbyStatRecord", body, QStringLiteral("交班统计中..."),
        [](RESPONSE_STATUS status, HttpData data, QSharedPointer<SettleResult> stat) {
            if (status == RESPONSE_SUCCESS)
                emit KvUiManage::getInstance()->handover_load_data(stat);
            else if (status == RESPONSE_FAIL)
                toast(orDefault(data.message, QStringLiteral("获取交班数据失败！")));
        },
        false);
}

void HttpAction::printCount(QPointer<SettleResult> stat, std::function<void()> answered) {
    if (!stat) {
        if (answered)
            answered();
        return;
    }
    QJsonObject body;
    Json::insertWhole(body, QStringLiteral("statRecordId"), stat->statRecordId());
    body.insert(QStringLiteral("settleType"), QStringLiteral("hand"));
    postWithLoading(
        "/api/StaffStat/printCount", body, QStringLiteral("交班中..."),
        [this, stat, answered](RESPONSE_STATUS status, HttpData data) {
            if (status == RESPONSE_SUCCESS) {
                toast(QStringLiteral("交班成功"));
                if (SessionCache::isHandoverPrint() && stat) {
                    const QPointer<SettleDetailData> detail = stat->dataObject();
                    hooks.printHandover(detail, detail ? detail->startTime() : QString(),
                                        detail ? detail->endTime() : QString(), false);
                }
                onLogout();
                hooks.logout(true);
            } else if (status == RESPONSE_FAIL) {
                toast(orDefault(data.message, QStringLiteral("获取交班数据失败！")));
            }
            if (answered)
                answered();
        },
        true);
}

void HttpAction::printRecordList(const QString& startTime, const QString& endTime,
                                 const QVariantList& staffList, int index) {
    QJsonObject body;
    body.insert(QStringLiteral("startTime"), startTime);
    body.insert(QStringLiteral("endTime"), endTime);
    body.insert(QStringLiteral("settleType"), QStringLiteral("hand"));
    body.insert(QStringLiteral("index"), index);
    body.insert(QStringLiteral("pageCount"), 20);
    if (!staffList.isEmpty())
        body.insert(QStringLiteral("staffList"), Json::toJsonValue(staffList));
    postForRecord<SettleRecordResult>(
        "/api/StaffStat/printRecordList", body, QStringLiteral("加载中..."),
        [](RESPONSE_STATUS status, HttpData data, QSharedPointer<SettleRecordResult> records) {
            if (status == RESPONSE_SUCCESS)
                emit KvUiManage::getInstance()->handover_record_load_data(records);
            else if (status == RESPONSE_FAIL)
                toast(data.message);
        },
        false);
}

void HttpAction::staffStat(const QString& startTime, const QString& endTime, const QStringList& staffList) {
    QJsonObject body;
    body.insert(QStringLiteral("startTime"), startTime);
    body.insert(QStringLiteral("endTime"), endTime);
    if (!staffList.isEmpty())
        body.insert(QStringLiteral("staffList"), QJsonArray::fromStringList(staffList));
    postForRecord<SettleDetailData>(
        "/api/StaffStat/stat", body, QStringLiteral("结算统计中..."),
        [](RESPONSE_STATUS status, HttpData data, QSharedPointer<SettleDetailData> detail) {
            if (status == RESPONSE_SUCCESS)
                emit KvUiManage::getInstance()->settle_load_data(detail);
            else if (status == RESPONSE_FAIL)
                toast(orDefault(data.message, QStringLiteral("获取结算数据失败！")));
        },
        false);
}

void HttpAction::getBroadcast() {
    QJsonObject body;
    body.insert(QStringLiteral("getTime"), DateTimeUtil::getunixtime());
    postForRecord<BroadcastListResult>(
        "/api/Order/getBroadcast", body, QString(),
        [this](RESPONSE_STATUS status, HttpData, QSharedPointer<BroadcastListResult> batch) {
            if (status == RESPONSE_SUCCESS)
                hooks.handleBroadcastList(batch.data());
        },
        false);
}
