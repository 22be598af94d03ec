#include "HttpActionHooks.h"

#include "model/UpdateData.h"

#include <QDebug>

HttpActionHooks::HttpActionHooks() {
    logout = [this](bool) { recordUnwired("logout"); };
    initAfterLogin = [this]() { recordUnwired("initAfterLogin"); };
    deviceCode = [this]() {
        recordUnwired("deviceCode");
        return QString();
    };
    onMicropayResult = [this](HttpResult*, QPointer<PayData>) { recordUnwired("onMicropayResult"); };
    onQueryTradeResult = [this](TradeData*, bool, QString) { recordUnwired("onQueryTradeResult"); };
    closePayDialogKeepingData = [this](QPointer<PayData>) { recordUnwired("closePayDialogKeepingData"); };
    reopenPayDialog = [this](QPointer<PayData>) { recordUnwired("reopenPayDialog"); };
    socketSendRequest = [this](QPointer<PayData>, int, std::function<void()>) {
        recordUnwired("socketSendRequest");
        return false;
    };
    printTrade = [this](QPointer<TradeData>, bool, bool) { recordUnwired("printTrade"); };
    printRefund = [this](QPointer<TradeData>) { recordUnwired("printRefund"); };
    printRefundRecord = [this](QPointer<RefundData>, QPointer<TradeData>, QPointer<MemberData>, bool) {
        recordUnwired("printRefundRecord");
    };
    printHandover = [this](QPointer<SettleDetailData>, QString, QString, bool) {
        recordUnwired("printHandover");
    };
    handleBroadcastList = [this](QPointer<BroadcastListResult>) { recordUnwired("handleBroadcastList"); };
    showTradeDetail = [this]() { recordUnwired("showTradeDetail"); };
    updateMaxVersionCode = [this]() {
        recordUnwired("updateMaxVersionCode");
        return 0;
    };
    // Without the update helper nobody owns a found record: it is deleted.
    appendUpdate = [this](QPointer<UpdateData> record) {
        recordUnwired("appendUpdate");
        delete record.data();
    };
    showUpdateCheckResult = [this]() { recordUnwired("showUpdateCheckResult"); };
}

void HttpActionHooks::recordUnwired(const char* name) {
    unwiredCalls.append(QString::fromLatin1(name));
    qInfo().noquote() << "HttpAction: not wired yet:" << name;
}
