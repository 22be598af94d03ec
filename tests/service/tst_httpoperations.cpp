#include "HttpTestSupport.h"
#include "SandboxProcess.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "service/HttpAction.h"
#include "service/SessionCache.h"

#include "model/BroadcastListResult.h"
#include "model/CashDeskResult.h"
#include "model/HttpResult.h"
#include "model/LoginCodeResult.h"
#include "model/LoginResult.h"
#include "model/MemberLevelData.h"
#include "model/PayData.h"
#include "model/PermissionResult.h"
#include "model/QueryTradeListResult.h"
#include "model/RefundData.h"
#include "model/SearchTrade.h"
#include "model/SettleDetailData.h"
#include "model/SettleRecordResult.h"
#include "model/SettleResult.h"
#include "model/TradeData.h"
#include "model/TradeSearchFilter.h"
#include "model/UpdateData.h"
#include "model/UserInfo.h"
#include "model/UserResult.h"

#include "ui/KvUiManage.h"

#include "model/JsonBinding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

QJsonObject bodyOf(const QJsonObject& entry) {
    const QJsonValue body = entry.value(QStringLiteral("body"));
    return body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

QJsonObject lastBody(SandboxProcess& sandbox, const QString& path) {
    const QJsonArray requests = sandbox.requests(path);
    return requests.isEmpty() ? QJsonObject() : bodyOf(requests.last().toObject());
}

} // namespace

// Every service operation against the sandbox: the body it sends and what its reply handler
// does, with the other subsystems' entry points replaced by recorders.
class TestHttpOperations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
        m_action = HttpAction::getInstance();
        HttpActionHooks& hooks = m_action->hooks;
        hooks.logout = [this](bool confirmed) {
            m_calls << QStringLiteral("logout:%1").arg(confirmed);
            SessionCache::closeAll();
        };
        hooks.initAfterLogin = [this]() { ++m_initsAfterLogin; };
        hooks.deviceCode = []() { return QStringLiteral("DEVTEST0001"); };
        hooks.onMicropayResult = [this](HttpResult* result, QPointer<PayData> payData) {
            m_calls << QStringLiteral("micropay:%1:%2")
                           .arg(result->status())
                           .arg(payData ? payData->uuid() : "-");
        };
        hooks.onQueryTradeResult = [this](TradeData* trade, bool polling, QString uuid) {
            m_calls << QStringLiteral("queryTrade:%1:%2:%3").arg(trade->tradeId()).arg(polling).arg(uuid);
        };
        hooks.printTrade = [this](QPointer<TradeData> trade, bool announce, bool isRePrint) {
            m_calls << QStringLiteral("printTrade:%1:%2:%3")
                           .arg(trade ? trade->tradeId() : 0)
                           .arg(announce)
                           .arg(isRePrint);
        };
        hooks.printRefund = [this](QPointer<TradeData> trade) {
            m_calls << QStringLiteral("printRefund:%1").arg(trade ? trade->tradeId() : 0);
        };
        hooks.printRefundRecord = [this](QPointer<RefundData> refund, QPointer<TradeData> trade,
                                         QPointer<MemberData>, bool isRePrint) {
            m_calls << QStringLiteral("printRefundRecord:%1:%2:%3")
                           .arg(!refund.isNull())
                           .arg(trade ? trade->tradeId() : 0)
                           .arg(isRePrint);
        };
        hooks.printHandover = [this](QPointer<SettleDetailData> detail, QString startTime, QString, bool) {
            m_calls << QStringLiteral("printHandover:%1:%2").arg(!detail.isNull()).arg(!startTime.isEmpty());
        };
        hooks.handleBroadcastList = [this](QPointer<BroadcastListResult> batch) {
            m_calls << QStringLiteral("broadcast:%1").arg(batch ? batch->broadcastList().size() : -1);
        };
        hooks.showTradeDetail = [this]() { m_calls << QStringLiteral("showTradeDetail"); };
        hooks.updateMaxVersionCode = [this]() { return m_maxVersionCode; };
        hooks.appendUpdate = [this](QPointer<UpdateData> record) {
            m_calls << QStringLiteral("update:%1").arg(record->versionCode());
            delete record.data();
        };
        hooks.showUpdateCheckResult = [this]() { m_calls << QStringLiteral("updateResult"); };
    }

    void init() {
        settleEarlierRequests();
        QVERIFY(m_sandbox.control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        m_action->onLogout();
        SessionCache::closeAll();
        m_calls.clear();
        m_maxVersionCode = 0;
        m_deskCodeRequests = 0;
        m_initsAfterLogin = 0;
        closeToastsAndDialogs();
    }

    void passwordLogin() {
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("wrong")) == false);
        QCOMPARE(toastTexts().size(), 1);
        QVERIFY(toastTexts().first().startsWith(QStringLiteral("登录失败:")));
        QVERIFY(!SessionCache::isLoggedIn());

        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("123456")));
        QCOMPARE(lastBody(m_sandbox, "/api/User/login").value("appAppid"), QJsonValue(QString()));
        QCOMPARE(SessionCache::permissionKeys(), QStringList({"cashier", "pay_refund", "pay_record_view",
                                                              "member_wallet_cash_recharge_allow_give"}));
        QCOMPARE(m_initsAfterLogin, 1);
        QTRY_VERIFY_WITH_TIMEOUT(SessionCache::cashDeskResult() && SessionCache::userResult() &&
                                     SessionCache::userCodeResult() && SessionCache::permissionResult() &&
                                     SessionCache::tradeSearchFilter() &&
                                     !SessionCache::memberLevelList().isEmpty(),
                                 10000);
        QCOMPARE(SessionCache::userResult()->userList().size(), 3);
        // Records made from replies belong to the GUI thread.
        QCOMPARE(SessionCache::userResult()->thread(), qApp->thread());
        QCOMPARE(SessionCache::loginResult()->thread(), qApp->thread());
        QCOMPARE(SessionCache::memberLevelList().first()->thread(), qApp->thread());
        QVERIFY(!SessionCache::cashDeskResult()->codeList().isEmpty());
        QCOMPARE(lastBody(m_sandbox, "/api/Staff/getDeskCode").value("bindCode").toString(),
                 QStringLiteral("DEVTEST0001"));
        for (const char* path : {"/api/Staff/userList", "/api/Staff/userCodeList", "/api/Rest/permissionList",
                                 "/api/Trade/getV3TradeSearchInfo", "/api/Member/memberLevelList"})
            QVERIFY2(lastBody(m_sandbox, path).value("getTime").isDouble(), path);

        // A success that arrives while a login exists is ignored: no second initialisation, and
        // the first login with its lists stays.
        const QPointer<LoginResult> first = SessionCache::loginResult();
        const QPointer<UserResult> firstUsers = SessionCache::userResult();
        const int userLists = m_sandbox.requests("/api/Staff/userList").size();
        QVERIFY(!login(QStringLiteral("cashier02"), QStringLiteral("123456")));
        QCOMPARE(SessionCache::loginResult(), first);
        QCOMPARE(SessionCache::userResult(), firstUsers);
        QCOMPARE(m_initsAfterLogin, 1);
        QCOMPARE(m_sandbox.requests("/api/Staff/userList").size(), userLists);
        QCOMPARE(SessionCache::permissionKeys().first(), QStringLiteral("cashier"));
        QVERIFY(toastTexts().isEmpty());
    }

    void qrLogin() {
        QString codeNum;
        bool answered = false;
        connect(KvUiManage::getInstance(), &KvUiManage::login_get_qrcode, this,
                [&](bool ok, LoginCodeResult* result) {
                    answered = true;
                    if (ok && result)
                        codeNum = result->codeNum();
                });
        m_action->getLoginCode();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        disconnect(KvUiManage::getInstance(), &KvUiManage::login_get_qrcode, this, nullptr);
        QVERIFY(!codeNum.isEmpty());

        int scanned = 0;
        // One query, its answer handled before the case reads it.
        auto poll = [&]() {
            const int before = m_sandbox.requests("/api/User/queryLoginCode").size();
            m_action->queryLoginCode(codeNum, [&scanned]() { ++scanned; });
            settleEarlierRequests();
            QCOMPARE(m_sandbox.requests("/api/User/queryLoginCode").size(), before + 1);
        };
        poll();
        QCOMPARE(scanned, 0);
        QVERIFY(m_sandbox.control("qr", {{"action", "scan"}, {"codeNum", codeNum}}).value("ok").toBool());
        poll();
        QCOMPARE(scanned, 1);
        // A confirmed code that the window no longer shows does not log in; the poll still ends.
        QVERIFY(m_sandbox.control("qr", {{"action", "confirm"}, {"codeNum", codeNum}}).value("ok").toBool());
        int done = 0;
        m_action->queryLoginCode(
            codeNum, [&scanned]() { ++scanned; }, []() { return false; }, [&done]() { ++done; });
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 10000);
        QVERIFY(!SessionCache::isLoggedIn());
        QCOMPARE(m_initsAfterLogin, 0);

        // A current one does; completion comes after the login.
        m_action->getLoginCode();
        codeNum.clear();
        connect(KvUiManage::getInstance(), &KvUiManage::login_get_qrcode, this,
                [&](bool ok, LoginCodeResult* result) { codeNum = ok && result ? result->codeNum() : "-"; });
        QTRY_VERIFY_WITH_TIMEOUT(!codeNum.isEmpty(), 10000);
        disconnect(KvUiManage::getInstance(), &KvUiManage::login_get_qrcode, this, nullptr);
        QVERIFY(m_sandbox.control("qr", {{"action", "confirm"}, {"codeNum", codeNum}}).value("ok").toBool());
        bool loggedInAtDone = false;
        m_action->queryLoginCode(
            codeNum, [&scanned]() { ++scanned; }, []() { return true; },
            [&]() {
                ++done;
                loggedInAtDone = SessionCache::isLoggedIn();
            });
        QTRY_COMPARE_WITH_TIMEOUT(done, 2, 10000);
        QVERIFY(loggedInAtDone);
        QCOMPARE(SessionCache::loginResult()->userInfoObject()->username(), QStringLiteral("cashier01"));
        QCOMPARE(m_initsAfterLogin, 1);
        QCOMPARE(scanned, 1);
    }

    void verifyUserPermission() {
        QVERIFY(login(QStringLiteral("cashier02"), QStringLiteral("123456")));
        UserInfo admin;
        admin.setUsername(QStringLiteral("admin"));
        UserInfo cashier;
        cashier.setUsername(QStringLiteral("cashier01"));
        QCOMPARE(verify(QStringLiteral("pay_refund"), &admin, QStringLiteral("123456")), 1);
        QCOMPARE(lastBody(m_sandbox, "/api/Staff/verifyUserPermission").value("username").toString(),
                 QStringLiteral("admin"));
        QVERIFY(admin.password().isEmpty()); // the typed password is not kept in the staff record
        QCOMPARE(verify(QStringLiteral("pay_refund"), &cashier, QStringLiteral("123456")), 0);
        QCOMPARE(verify(QStringLiteral("pay_refund"), &admin, QStringLiteral("654321")), 0);
        QCOMPARE(toastTexts(), QStringList{QStringLiteral("授权人账号或密码错误")});
        closeToastsAndDialogs();
        QCOMPARE(verify(QStringLiteral("pay_refund"), nullptr, QStringLiteral("123456")), 0);
        QVERIFY(!lastBody(m_sandbox, "/api/Staff/verifyUserPermission").contains("username"));
        QCOMPARE(toastTexts(), QStringList{QStringLiteral("请选择授权人")});
    }

    void updateChain_data() {
        QTest::addColumn<int>("bound");
        QTest::addColumn<QJsonArray>("packages"); // empty: the sandbox's chain 6 -> 7 -> 8
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("requests");
        QTest::newRow("no bound") << 0 << QJsonArray() << QStringList{"update:7", "update:8", "updateResult"}
                                  << 3;
        QTest::newRow("bound 8") << 8 << QJsonArray() << QStringList{"update:7", "update:8", "updateResult"}
                                 << 2;
        QTest::newRow("bound 7") << 7 << QJsonArray() << QStringList{"update:7", "updateResult"} << 1;
        QTest::newRow("bound 6") << 6 << QJsonArray() << QStringList{"updateResult"} << 0;
        const QJsonArray endless{QJsonObject{{"versionCode", 9}},
                                 QJsonObject{{"versionCode", 9}, {"after", 9}}};
        QTest::newRow("a version that does not rise")
            << 0 << endless << QStringList{"update:9", "updateResult"} << 2;
        QJsonArray many;
        QStringList fifty;
        for (int code = 7; code <= 57; ++code) {
            many.append(QJsonObject{{"versionCode", code}});
            if (fifty.size() < HttpAction::MAX_UPDATE_CHAIN)
                fifty << QStringLiteral("update:%1").arg(code);
        }
        QTest::newRow("fifty versions at most")
            << 0 << many << fifty + QStringList{"updateResult"} << HttpAction::MAX_UPDATE_CHAIN;
    }
    void updateChain() {
        QFETCH(int, bound);
        QFETCH(QJsonArray, packages);
        QFETCH(QStringList, calls);
        if (!packages.isEmpty())
            QVERIFY(m_sandbox.control("update", QJsonObject{{"packages", packages}}).value("ok").toBool());
        m_maxVersionCode = bound;
        m_action->checkUpdate(-1);
        QTRY_VERIFY_WITH_TIMEOUT(m_calls.contains(QStringLiteral("updateResult")), 30000);
        QCOMPARE(m_calls, calls);
        const QJsonArray checks = m_sandbox.requests(QStringLiteral("/api/Rest/checkUpdate"));
        QTEST(int(checks.size()), "requests");
        if (!checks.isEmpty()) {
            const QJsonObject first = bodyOf(checks.first().toObject());
            QCOMPARE(first.value("versionCode").toInt(), 6);
            QCOMPARE(first.value("packageType").toString(), QStringLiteral("2"));
            QCOMPARE(first.value("appType").toString(), QStringLiteral("pc_v3"));
        }
    }

    void payment() {
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("123456")));
        QSignalSpy cleared(KvUiManage::getInstance(), &KvUiManage::clear_input_text);
        QSignalSpy networkErrors(KvUiManage::getInstance(), &KvUiManage::pay_network_error);
        PayData payData;
        payData.setAuthCode(QStringLiteral("134567890123456789"));
        payData.setPayType(QStringLiteral("wx_pay"));
        payData.setPayAmount(QStringLiteral("12.30"));
        payData.setUnDiscountAmount(QStringLiteral("12.30"));
        m_action->v3Micropay(&payData, false);
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(payData.uuid().size(), 32);
        QCOMPARE(SessionCache::payUuid(), payData.uuid());
        QTRY_VERIFY_WITH_TIMEOUT(!m_calls.isEmpty(), 10000);
        QCOMPARE(m_calls, QStringList{QStringLiteral("micropay:1:%1").arg(payData.uuid())});
        const QJsonObject body = lastBody(m_sandbox, "/api/Pay/v3Micropay");
        QCOMPARE(body.value("payAmount").toString(), QStringLiteral("12.30"));
        QVERIFY(body.value("cardList").isArray());
        QVERIFY(body.value("usePoint").isBool());
        QCOMPARE(body.value("fromType").toString(), QStringLiteral("pc_v3"));
        QCOMPARE(body.size(), 15);

        // A server failure goes to the payment dialog, not to the controller.
        const QString firstUuid = payData.uuid();
        QVERIFY(m_sandbox.control("fault", {{"path", "/api/Pay/v3Micropay"}, {"kind", "html"}})
                    .value("ok")
                    .toBool());
        m_action->v3Micropay(&payData, true);
        QVERIFY(payData.uuid() != firstUuid);
        QTRY_COMPARE_WITH_TIMEOUT(networkErrors.size(), 1, 10000);
        QCOMPARE(networkErrors[0][0].toString(), QStringLiteral("服务器出错，请通知技术人员"));
        QCOMPARE(m_calls.size(), 1);
    }

    void tradeOperations() {
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("123456")));
        const qint64 tradeId = 100001;
        const QString payType = m_sandbox.controlGet(QStringLiteral("trades/%1").arg(tradeId))
                                    .value("trade")
                                    .toObject()
                                    .value("payType")
                                    .toString();
        QSignalSpy checked(KvUiManage::getInstance(), &KvUiManage::check_status);
        m_action->queryTrade(tradeId, payType, true, false, QString());
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 10000);
        m_action->queryTrade(tradeId, payType, false, true, QStringLiteral("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_calls.isEmpty(), 10000);
        QCOMPARE(m_calls.takeFirst(), QStringLiteral("queryTrade:%1:1:abc").arg(tradeId));
        m_action->queryTrade(999999, payType, true, false, QString());
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts(), QStringList{QStringLiteral("流水不存在")}, 10000);

        for (int mode : {1, 0, 5, 3, 2})
            m_action->tradeDetail(tradeId, QString(), mode);
        // Four of the five answers call on (mode 5 does nothing), in whatever order they come back.
        settleEarlierRequests();
        std::sort(m_calls.begin(), m_calls.end());
        QCOMPARE(m_calls, QStringList({QStringLiteral("printRefund:%1").arg(tradeId),
                                       QStringLiteral("printTrade:%1:0:0").arg(tradeId),
                                       QStringLiteral("printTrade:%1:1:0").arg(tradeId), "showTradeDetail"}));
        QCOMPARE(SessionCache::tradeData()->tradeId(), tradeId);
        QCOMPARE(SessionCache::tradeData()->type(), 1);
        const QPointer<TradeData> firstDetail = SessionCache::tradeData();
        m_calls.clear();
        m_action->tradeDetail(tradeId, QStringLiteral("查询详情中"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(firstDetail.isNull(), 10000);

        QSignalSpy listed(KvUiManage::getInstance(), &KvUiManage::query_trade);
        SearchTrade search;
        m_action->v3TradeList(search);
        QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, 10000);
        const auto page = listed[0][0].value<QSharedPointer<QueryTradeListResult>>();
        QVERIFY(page);
        QCOMPARE(page->thread(), QThread::currentThread());
        QVERIFY(!page->tradeListObjects().isEmpty());
        QCOMPARE(page->tradeListObjects().size(), page->tradeList().size());
        QCOMPARE(page->tradeListObjects()[0]->thread(), QThread::currentThread());
        QJsonObject body = lastBody(m_sandbox, "/api/Trade/v3TradeList");
        QCOMPARE(body.value("mode"), QJsonValue(QStringLiteral("1")));
        QVERIFY(!body.contains("relevancePosType"));
        QVERIFY(body.value("staffList").isArray() && body.value("posTypeList").isArray());
        search.relevancePosType = 0;
        m_action->v3TradeList(search);
        QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 2, 10000);
        QCOMPARE(lastBody(m_sandbox, "/api/Trade/v3TradeList").value("relevancePosType").toInt(-1), 0);

        // Refund: accepted, then refused for more than is left.
        TradeData trade;
        trade.setTradeId(tradeId);
        trade.setPayType(payType);
        QList<RefundOutcome> answers;
        m_calls.clear();
        m_action->refund(
            &trade, QStringLiteral("0.01"), QStringLiteral("退"),
            [&answers](RefundOutcome outcome) { answers << outcome; }, 0, QStringLiteral("撤销中"));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
        QCOMPARE(answers, QList<RefundOutcome>{RefundOutcome::Refunded});
        QCOMPARE(m_calls, QStringList{QStringLiteral("printRefundRecord:1:%1:0").arg(tradeId)});
        body = lastBody(m_sandbox, "/api/Pay/refund");
        QCOMPARE(body.value("fromType").toString(), QStringLiteral("pc_v3"));
        QCOMPARE(body.value("payType").toString(), payType);
        m_action->refund(
            &trade, QStringLiteral("99999.00"), QString(),
            [&answers](RefundOutcome outcome) { answers << outcome; }, 0, QString());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
        QCOMPARE(answers.last(), RefundOutcome::Refused);
    }

    void couponAndBroadcast() {
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("123456")));
        QSignalSpy calculated(KvUiManage::getInstance(), &KvUiManage::calculate_coupon_success);
        PayData payData;
        payData.setPayType(QStringLiteral("member_wallet"));
        payData.setPayAmount(QStringLiteral("30.00"));
        payData.setUnDiscountAmount(QStringLiteral("0.00"));
        payData.setRemark(QStringLiteral("备注"));
        payData.setMemberId(5001);
        SessionCache::setSelectedCoupons({{7001, true}});
        m_action->couponStatic(&payData);
        QTRY_COMPARE_WITH_TIMEOUT(calculated.size(), 1, 10000);
        QCOMPARE(calculated[0][1].toBool(), true);
        QCOMPARE(qvariant_cast<QPointer<PayData>>(calculated[0][2]), QPointer<PayData>(&payData));
        const QJsonObject body = lastBody(m_sandbox, "/api/Pay/couponStatic");
        QCOMPARE(body.value("attach").toString(), QStringLiteral("备注"));
        QCOMPARE(body.value("remark").toString(), QStringLiteral("备注"));
        QCOMPARE(body.value("cardList").toArray().size(), 1);
        SessionCache::setSelectedCoupons({});

        QVERIFY(m_sandbox.control("push", {{"count", 2}, {"via", "http"}}).value("ok").toBool());
        m_action->getBroadcast();
        QTRY_VERIFY_WITH_TIMEOUT(!m_calls.isEmpty(), 10000);
        QCOMPARE(m_calls, QStringList{QStringLiteral("broadcast:2")});
    }

    void shiftOperations() {
        QVERIFY(login(QStringLiteral("cashier01"), QStringLiteral("123456")));
        QSignalSpy settled(KvUiManage::getInstance(), &KvUiManage::settle_load_data);
        m_action->staffStat(QStringLiteral("2020-01-01 00:00:00"), QStringLiteral("2099-01-01 00:00:00"),
                            {"1002"});
        QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 1, 10000);
        const auto detail = settled[0][0].value<QSharedPointer<SettleDetailData>>();
        QVERIFY(detail && !detail->recordList().isEmpty());
        QCOMPARE(lastBody(m_sandbox, "/api/StaffStat/stat").value("staffList").toArray(), QJsonArray{"1002"});
        m_action->staffStat(QString(), QString(), {});
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts().size(), 1, 10000);
        QVERIFY2(!lastBody(m_sandbox, "/api/StaffStat/stat").contains("staffList"),
                 QJsonDocument(m_sandbox.requests("/api/StaffStat/stat")).toJson().constData());

        QSignalSpy records(KvUiManage::getInstance(), &KvUiManage::handover_record_load_data);
        m_action->printRecordList(QStringLiteral("2020-01-01 00:00:00"),
                                  QStringLiteral("2099-01-01 00:00:00"), {}, 1);
        QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, 10000);
        const auto recordPage = records[0][0].value<QSharedPointer<SettleRecordResult>>();
        QVERIFY(recordPage);
        QCOMPARE(recordPage->recordListObjects().size(), recordPage->recordList().size());
        QJsonObject body = lastBody(m_sandbox, "/api/StaffStat/printRecordList");
        QVERIFY(!body.contains("staffList"));
        QCOMPARE(body.value("pageCount").toInt(), 20);

        QSignalSpy handover(KvUiManage::getInstance(), &KvUiManage::handover_load_data);
        m_action->nearbyStatRecord(0);
        QTRY_COMPARE_WITH_TIMEOUT(handover.size(), 1, 10000);
        body = lastBody(m_sandbox, "/api/StaffStat/nearbyStatRecord");
        QCOMPARE(body.value("sn").toString(), QStringLiteral("DEVTEST0001"));
        const auto stat = handover[0][0].value<QSharedPointer<SettleResult>>();
        QVERIFY(stat);
        QVERIFY(stat->statRecordId() != 0);
        QVERIFY(stat->dataObject());
        closeToastsAndDialogs();
        m_action->printCount(stat.data());
        QTRY_VERIFY_WITH_TIMEOUT(m_calls.contains(QStringLiteral("logout:1")), 10000);
        QCOMPARE(toastTexts(), QStringList{QStringLiteral("交班成功")});
        QCOMPARE(lastBody(m_sandbox, "/api/StaffStat/printCount").value("settleType").toString(),
                 QStringLiteral("hand"));
        QVERIFY(!SessionCache::isLoggedIn());
    }

private:
    bool login(const QString& username, const QString& password) {
        bool done = false;
        bool ok = false;
        m_action->login(username, password, QStringLiteral("200"), [&done, &ok](bool success) {
            done = true;
            ok = success;
        });
        if (!QTest::qWaitFor([&done]() { return done; }, 10000))
            return false;
        // The lists fetched after the login arrive before the case goes on.
        const int deskCodes = m_deskCodeRequests + 1;
        const bool listsArrived =
            ok && QTest::qWaitFor(
                      [this, deskCodes]() {
                          return m_sandbox.requests("/api/Staff/getDeskCode").size() == deskCodes &&
                                 SessionCache::cashDeskResult();
                      },
                      10000);
        m_deskCodeRequests = m_sandbox.requests("/api/Staff/getDeskCode").size();
        settleEarlierRequests(); // and whatever else the login sent, before its calls are forgotten
        m_calls.clear();
        if (ok)
            closeToastsAndDialogs(); // "登录成功"
        return listsArrived;
    }

    // 1 or 0 for the answer, -1 when none came.
    int verify(const QString& permission, UserInfo* user, const QString& password) {
        int answer = -1;
        m_action->verifyUserPermission(
            permission, [&answer](bool ok) { answer = ok ? 1 : 0; }, user, password);
        const bool answered = QTest::qWaitFor([&answer]() { return answer >= 0; }, 10000);
        Q_UNUSED(answered)
        return answer;
    }

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    HttpAction* m_action = nullptr;
    QStringList m_calls;
    int m_maxVersionCode = 0;
    int m_deskCodeRequests = 0;
    int m_initsAfterLogin = 0;
};

QTEST_MAIN(TestHttpOperations)
#include "tst_httpoperations.moc"
