// The data records of the service replies: replies bind into them, nested objects and lists
// become live children owned by their record, derived values, and the way back to JSON.
#include "TempProgramDir.h"
#include "model/AgentInfo.h"
#include "model/BroadcastInfo.h"
#include "model/BroadcastListResult.h"
#include "model/CardCouponData.h"
#include "model/CardData.h"
#include "model/CashDesk.h"
#include "model/CashDeskResult.h"
#include "model/CustomFormData.h"
#include "model/DepositInfo.h"
#include "model/DiscountParams.h"
#include "model/FilterInfo.h"
#include "model/HttpResult.h"
#include "model/InvoicePrintData.h"
#include "model/JsonBinding.h"
#include "model/LimitShop.h"
#include "model/LimitUseTime.h"
#include "model/LoginCodeResult.h"
#include "model/LoginResult.h"
#include "model/LoginSocketData.h"
#include "model/MeasuredCardUseStatus.h"
#include "model/MemberCouponDetailData.h"
#include "model/MemberCouponsData.h"
#include "model/MemberData.h"
#include "model/MemberInfo.h"
#include "model/MemberLevelData.h"
#include "model/MerchantInfo.h"
#include "model/OemInfo.h"
#include "model/PayCardResult.h"
#include "model/PayData.h"
#include "model/PayResult.h"
#include "model/PermissionData.h"
#include "model/PermissionResult.h"
#include "model/PointData.h"
#include "model/PointDeductionDetail.h"
#include "model/PointTicketData.h"
#include "model/PrintJson.h"
#include "model/ProductCoupon.h"
#include "model/QueryTradeListResult.h"
#include "model/RefundData.h"
#include "model/RefundResult.h"
#include "model/ServiceId.h"
#include "model/SettleDetailData.h"
#include "model/SettleRecordData.h"
#include "model/SettleRecordResult.h"
#include "model/SettleResult.h"
#include "model/ShopInfo.h"
#include "model/ShopMallSettingInfo.h"
#include "model/SocketBaseData.h"
#include "model/SocketResponseData.h"
#include "model/StatInfo.h"
#include "model/SumInfo.h"
#include "model/TicketAdvertisementInfo.h"
#include "model/TradeData.h"
#include "model/TradeSearchFilter.h"
#include "model/TypeName.h"
#include "model/UpdateData.h"
#include "model/UserInfo.h"
#include "model/UserResult.h"
#include "model/settings/AutoCheckoutData.h"
#include "model/settings/BaseSetting.h"
#include "model/settings/CaptureData.h"
#include "model/settings/DisplayData.h"
#include "model/settings/HotkeyData.h"
#include "model/settings/HwndFormData.h"
#include "model/settings/QPrintData.h"
#include "model/settings/QPrinterDevice.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/SettingCheckout.h"
#include "model/settings/SettingIdentify.h"
#include "model/settings/SettingLogin.h"
#include "model/settings/SettingPrint.h"
#include "model/settings/SettingProxy.h"
#include "model/settings/SettingScan.h"
#include "model/settings/SettingShortCut.h"
#include "model/settings/SettingSystem.h"
#include "model/settings/SettingTemplate.h"
#include "model/settings/StepData.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(PELTO_MODEL_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

template <typename T> int directChildren(const QObject* record) {
    return record->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly).size();
}

// The record and every object below it, depth first in creation order: the class and the JSON
// the object gives back, one line each.
QByteArray recordTree(const QObject* object, int depth = 0) {
    QByteArray tree = QByteArray(depth * 2, ' ') + object->metaObject()->className() + ' ' +
                      JsonBindingCore::objectToJson(object) + '\n';
    for (const QObject* child : object->children())
        tree += recordTree(child, depth + 1);
    return tree;
}

template <typename T> QByteArray boundTree(const QByteArray& json) {
    T record;
    if (!jsonToQObject<T>(json, &record))
        return "invalid JSON";
    return recordTree(&record);
}

QStringList propertyNames(const QObject& object) {
    QStringList names;
    const QMetaObject* meta = object.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names.append(QString::fromLatin1(meta->property(i).name()));
    return names;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void tradePropertiesInDeclaredOrder();
    void newTradeHoldsDefaults();
    void tradeReplyBindsWithItsWholeTree();
    void tradeRoundTripsThroughJson();
    void boundRepliesGiveTheirJsonBack_data();
    void boundRepliesGiveTheirJsonBack();
    void discountText_data();
    void discountText();
    void discountTotals();
    void rewrittenChildrenStayAliveUntilTheRecordDies();
    void replyAndCallerWritesMix();
    void loginReplyBindsItsChildren();
    void loginReplyWithoutMerchantOrOem();
    void permissionListRewriteKeepsOlderChildren();
    void tradeListPage();
    void refundReply();
    void settlementAndHandoverRecords();
    void noticeBatchCarriesATradePerNotice();
    void memberLevelList();
    void smallReplies();
    void newPayDataAsJson();
    void cardListFromSelection();
    void couponReasonTexts();
    void freshOemInfoAsMap();
    void couponMemberIsGuarded();
    void typeNames_data();
    void typeNames();
    void idsHaveSixtyFourBitsOnEveryPlatform();

private:
    TempProgramDir m_programDir;
};

void TestRecords::tradePropertiesInDeclaredOrder() {
    TradeData trade;
    const QMetaObject* meta = trade.metaObject();
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 72);
    const auto typeAt = [&](int i) { return meta->property(meta->propertyOffset() + i).userType(); };
    for (int i = 0; i < 72; ++i) {
        const int expected = i < 9    ? QMetaType::Int
                             : i < 20 ? qMetaTypeId<ServiceId>()
                             : i < 36 ? QMetaType::Double
                             : i < 66 ? QMetaType::QString
                             : i < 69 ? QMetaType::QVariantList
                                      : QMetaType::QVariantMap;
        QVERIFY2(typeAt(i) == expected, qPrintable(QString::number(i)));
        QVERIFY(meta->property(meta->propertyOffset() + i).isWritable());
    }
    const QStringList names = propertyNames(trade);
    QCOMPARE(names.mid(0, 1), QStringList{"isPaid"});
    QCOMPARE(names.mid(8, 3), (QStringList{"isFromFacePay", "id", "tradeId"}));
    QCOMPARE(names.mid(19, 2), (QStringList{"reserveOrderId", "orderAmount"}));
    QCOMPARE(names.mid(35, 2), (QStringList{"principalGiftCash", "module"}));
    QCOMPARE(names.mid(65, 7), (QStringList{"refundId", "refundList", "customForm", "consumeCouponList",
                                            "memberInfo", "invoicePrintData", "pointTicket"}));
}

void TestRecords::newTradeHoldsDefaults() {
    TradeData trade;
    const QVariantMap map = qobjectToVariantMap<TradeData>(&trade, {"objectName"});
    QCOMPARE(map.size(), 72);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QVariant& value = it.value();
        const bool isDefault = value.userType() == QMetaType::QString        ? value.toString().isEmpty()
                               : value.userType() == QMetaType::QVariantMap  ? value.toMap().isEmpty()
                               : value.userType() == QMetaType::QVariantList ? value.toList().isEmpty()
                                                                             : value.toDouble() == 0;
        QVERIFY2(isDefault, qPrintable(it.key()));
    }
    QVERIFY(!trade.memberInfoObject());
    QVERIFY(!trade.invoicePrintDataObject());
    QVERIFY(!trade.pointTicketObject());
    QVERIFY(trade.refundListObjects().isEmpty());
    QCOMPARE(trade.totalDiscount(), 0.0);
    QCOMPARE(trade.totalDiscountAmount(), 0.0);
    QCOMPARE(trade.discountText(), QString());
}

void TestRecords::tradeReplyBindsWithItsWholeTree() {
    TradeData trade;
    QVERIFY(jsonToQObject<TradeData>(fixture("trade_detail.json"), &trade));

    QCOMPARE(trade.tradeId(), Q_INT64_C(2201150012));
    QCOMPARE(trade.wordRecordId(), Q_INT64_C(5521));
    QCOMPARE(trade.consumeCount(), 12);
    QCOMPARE(trade.incomeAmount(), 100.0);
    QCOMPARE(trade.couponFee(), 0.3);
    QCOMPARE(trade.payType(), QStringLiteral("member_wallet"));
    QCOMPARE(trade.remark(), QStringLiteral("靠窗 2 号桌"));
    QCOMPARE(trade.realname(), QStringLiteral("王小明"));
    QCOMPARE(trade.createTime(), QStringLiteral("2026-12-14 10:21:03"));
    QCOMPARE(trade.discountText(), QStringLiteral("会员优惠5.00元,卡券优惠2.50元"));

    const auto refunds = trade.refundListObjects();
    QCOMPARE(refunds.size(), 2);
    QCOMPARE(refunds[0]->parent(), &trade);
    QCOMPARE(refunds[0]->refundId(), Q_INT64_C(9001));
    QCOMPARE(refunds[0]->refundAmount(), 6.0);
    QVERIFY(refunds[0]->userInfoObject());
    QCOMPARE(refunds[0]->userInfoObject()->realname(), QStringLiteral("王小明"));
    QCOMPARE(refunds[0]->userInfoObject()->parent(), refunds[0].data());
    QCOMPARE(refunds[1]->refundStatusText(), QStringLiteral("退款中"));
    QCOMPARE(refunds[1]->remark(), QString());
    QVERIFY(!refunds[1]->userInfoObject());

    const auto forms = trade.customFormObjects();
    QCOMPARE(forms.size(), 2);
    QCOMPARE(forms[1]->formName(), QStringLiteral("人数"));
    QCOMPARE(forms[1]->value(), QStringLiteral("3"));

    const auto coupons = trade.consumeCouponListObjects();
    QCOMPARE(coupons.size(), 1);
    QCOMPARE(coupons[0]->title(), QStringLiteral("满50减2.5"));
    QCOMPARE(coupons[0]->leastCost(), 50.0);
    QCOMPARE(coupons[0]->cardInfoId(), Q_INT64_C(4401));
    QCOMPARE(coupons[0]->limitUseTimeFormatObjects().size(), 1);
    QCOMPARE(coupons[0]->limitUseTimeFormatObjects()[0]->time(), QStringLiteral("09:00-21:00"));
    const auto shops = coupons[0]->limitShopListObjects();
    QCOMPARE(shops.size(), 2);
    QCOMPARE(shops[0]->shopId(), QStringLiteral("200"));
    QCOMPARE(shops[1]->shopId(), QStringLiteral("201"));
    QCOMPARE(shops[0]->parent(), coupons[0].data());

    QVERIFY(trade.memberInfoObject());
    QCOMPARE(trade.memberInfoObject()->cardNumber(), QStringLiteral("M0007781"));
    QCOMPARE(trade.memberInfoObject()->remainAmount(), 320.5);
    QCOMPARE(trade.memberInfoObject()->remainPoint(), 1200.0);
    QCOMPARE(trade.memberInfoObject()->backgroupUrl(), QStringLiteral("https://img.example/bg.png"));
    QCOMPARE(trade.memberInfoObject()->cellphone(), QString());
    QCOMPARE(trade.invoicePrintDataObject()->fee(), QStringLiteral("100.00"));
    QCOMPARE(trade.pointTicketObject()->isPrint(), 1);

    // The raw values stay as the reply had them.
    QCOMPARE(trade.memberInfo().value("nickname"), QVariant("小李"));
    QCOMPARE(trade.refundList().size(), 2);
}

void TestRecords::tradeRoundTripsThroughJson() {
    TradeData trade;
    QVERIFY(jsonToQObject<TradeData>(fixture("trade_detail.json"), &trade));
    const QByteArray json = qobjectToJson<TradeData>(&trade);
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    QCOMPARE(object.size(), 72);
    QCOMPARE(object.value("tradeId").toString(), QStringLiteral("2201150012"));
    QCOMPARE(object.value("incomeAmount").toDouble(), 100.0);

    TradeData copy;
    QVERIFY(jsonToQObject<TradeData>(json, &copy));
    QCOMPARE(qobjectToVariantMap<TradeData>(&copy, {"objectName"}),
             qobjectToVariantMap<TradeData>(&trade, {"objectName"}));
    QCOMPARE(copy.refundListObjects().size(), 2);
    QCOMPARE(copy.consumeCouponListObjects()[0]->limitShopListObjects()[1]->shopName(),
             QStringLiteral("二号店"));
    QCOMPARE(qobjectToJson<TradeData>(&copy), json);
}

// Every reply record and each of its children gives back exactly the JSON it gave when replies
// were bound through variant maps (the expected trees were written by that implementation).
void TestRecords::boundRepliesGiveTheirJsonBack_data() {
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QByteArray>("tree");
    const auto row = [](const char* name, QByteArray (*bind)(const QByteArray&)) {
        QTest::newRow(name) << QString::fromLatin1(name) << bind(fixture(name));
    };
    row("trade_detail.json", &boundTree<TradeData>);
    row("trade_odd.json", &boundTree<TradeData>);
    row("trade_list.json", &boundTree<QueryTradeListResult>);
    row("login.json", &boundTree<LoginResult>);
    row("refund.json", &boundTree<RefundResult>);
    row("settle.json", &boundTree<SettleResult>);
    row("settle_records.json", &boundTree<SettleRecordResult>);
    row("broadcast.json", &boundTree<BroadcastListResult>);
}

void TestRecords::boundRepliesGiveTheirJsonBack() {
    QFETCH(QString, fixtureName);
    QFETCH(QByteArray, tree);
    const QString expectedName = QStringLiteral("json_back/") + fixtureName + QStringLiteral(".tree");
    if (qEnvironmentVariableIsSet("PELTO_WRITE_EXPECTED")) {
        QFile out(QStringLiteral(PELTO_MODEL_FIXTURES "/") + expectedName);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(tree);
    }
    const QByteArray expected = fixture(expectedName.toLatin1().constData());
    if (tree != expected) {
        const QList<QByteArray> actualLines = tree.split('\n');
        const QList<QByteArray> expectedLines = expected.split('\n');
        for (int i = 0; i < qMin(actualLines.size(), expectedLines.size()); ++i)
            QCOMPARE(actualLines[i], expectedLines[i]);
        QCOMPARE(actualLines.size(), expectedLines.size());
    }
}

void TestRecords::discountText_data() {
    QTest::addColumn<double>("member");
    QTest::addColumn<double>("activity");
    QTest::addColumn<double>("card");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0.0 << 0.0 << 0.0 << 0.0 << QString();
    QTest::newRow("points only") << 0.0 << 0.0 << 0.0 << 3.0 << QStringLiteral("积分抵扣3.00元");
    QTest::newRow("activity and points")
        << 0.0 << 1.0 << 0.0 << 2.0 << QStringLiteral("活动优惠1.00元,积分抵扣2.00元");
    QTest::newRow("member and card") << 5.0 << 0.0 << 2.5 << 0.0
                                     << QStringLiteral("会员优惠5.00元,卡券优惠2.50元");
    QTest::newRow("all four") << 1.005 << 2.0 << 3.456 << 0.1
                              << QStringLiteral(
                                     "会员优惠1.00元,活动优惠2.00元,卡券优惠3.46元,积分抵扣0.10元");
    QTest::newRow("below epsilon") << 0.0000005 << 0.0 << 0.0 << 0.0 << QString();
    QTest::newRow("negative left out") << -1.0 << 0.0 << 0.0 << 2.0 << QStringLiteral("积分抵扣2.00元");
}

void TestRecords::discountText() {
    QFETCH(double, member);
    QFETCH(double, activity);
    QFETCH(double, card);
    QFETCH(double, points);
    QFETCH(QString, expected);
    TradeData trade;
    trade.setMemberCoupon(member);
    trade.setActivityCoupon(activity);
    trade.setCardCoupon(card);
    trade.setPointDeduction(points);
    QCOMPARE(trade.discountText(), expected);
}

void TestRecords::discountTotals() {
    TradeData trade;
    trade.setIncomeAmount(90);
    trade.setMemberCoupon(10);
    QCOMPARE(trade.totalDiscountAmount(), 100.0);
    QCOMPARE(trade.totalDiscount(), 10.0);
    trade.setPointDeduction(-1);
    QCOMPARE(trade.totalDiscount(), 9.0);
    QCOMPARE(trade.totalDiscountAmount(), 99.0);
    QCOMPARE(trade.discountText(), QStringLiteral("会员优惠10.00元"));
}

// Readers keep guarded pointers to children; rewriting a property must never leave them with a
// freed object, and deleting the record must free every child ever made (ASan checks both).
void TestRecords::rewrittenChildrenStayAliveUntilTheRecordDies() {
    auto* trade = new TradeData;
    trade->setMemberInfo({{"nickname", "first"}});
    trade->setRefundList({QVariantMap{{"refundId", 1}}, QVariantMap{{"refundId", 2}}});
    QPointer<MemberData> firstMember = trade->memberInfoObject();
    const QList<QPointer<RefundData>> firstRefunds = trade->refundListObjects();
    MemberData* rawMember = firstMember.data();

    trade->setMemberInfo({{"nickname", "second"}});
    trade->setRefundList({QVariantMap{{"refundId", 3}}});

    QCOMPARE(trade->memberInfoObject()->nickname(), QStringLiteral("second"));
    QCOMPARE(trade->refundListObjects().size(), 1);
    QCOMPARE(trade->refundListObjects()[0]->refundId(), Q_INT64_C(3));
    // The earlier children are still alive and still the record's.
    QVERIFY(firstMember);
    QCOMPARE(rawMember->nickname(), QStringLiteral("first"));
    QCOMPARE(firstRefunds[1]->refundId(), Q_INT64_C(2));
    QCOMPARE(firstRefunds[1]->parent(), trade);
    QCOMPARE(directChildren<MemberData>(trade), 2);
    QCOMPARE(directChildren<RefundData>(trade), 3);

    // Writing the same value again still rebuilds.
    const QVariantMap same = trade->memberInfo();
    trade->setMemberInfo(same);
    QCOMPARE(directChildren<MemberData>(trade), 3);

    QPointer<MemberData> current = trade->memberInfoObject();
    QPointer<RefundData> currentRefund = trade->refundListObjects()[0];
    delete trade;
    QVERIFY(!firstMember);
    QVERIFY(!current);
    QVERIFY(!currentRefund);
    for (const auto& refund : firstRefunds)
        QVERIFY(!refund);

    // A child deleted elsewhere turns null in the record's live list; the record stays usable.
    TradeData other;
    other.setRefundList({QVariantMap{{"refundId", 1}}, QVariantMap{{"refundId", 2}}});
    delete other.refundListObjects()[0].data();
    QVERIFY(!other.refundListObjects()[0]);
    QCOMPARE(other.refundListObjects()[1]->refundId(), Q_INT64_C(2));
}

// A nested value read back is what was written last, from a reply (numbers as doubles, as a
// JSON number is one) or by a caller (as given); each write makes new children.
void TestRecords::replyAndCallerWritesMix() {
    TradeData trade;
    QVERIFY(jsonToQObject<TradeData>(fixture("trade_detail.json"), &trade));
    QCOMPARE(trade.memberInfo().value("remainPoint").userType(), int(QMetaType::Double));
    QCOMPARE(trade.refundList()[0].toMap().value("userInfo").toMap().value("userId"), QVariant(35.0));
    QPointer<MemberData> fromReply = trade.memberInfoObject();

    const QVariantMap written{{"nickname", "x"}, {"remainPoint", 3}};
    trade.setMemberInfo(written);
    QCOMPARE(trade.memberInfo(), written);
    QCOMPARE(trade.memberInfo().value("remainPoint").userType(), int(QMetaType::Int));
    QCOMPARE(trade.memberInfoObject()->remainPoint(), 3.0);
    QVERIFY(fromReply);
    QCOMPARE(fromReply->nickname(), QStringLiteral("小李"));

    QVERIFY(jsonToQObject<TradeData>(QByteArray(R"({"memberInfo":null,"refundList":null})"), &trade));
    QVERIFY(trade.memberInfo().isEmpty());
    QVERIFY(trade.refundList().isEmpty());
    QVERIFY(trade.refundListObjects().isEmpty());
    QCOMPARE(trade.memberInfoObject()->nickname(), QString());
    QCOMPARE(directChildren<MemberData>(&trade), 3);
    QCOMPARE(directChildren<RefundData>(&trade), 2);
}

void TestRecords::loginReplyBindsItsChildren() {
    LoginResult login;
    QVERIFY(jsonToQObject<LoginResult>(fixture("login.json"), &login));
    QCOMPARE(login.accessToken(), QStringLiteral("at-0123456789"));
    QCOMPARE(login.accessTokenExpiresIn(), 7200);

    QVERIFY(!login.agentInfoObject());
    QVERIFY(login.userInfoObject());
    QCOMPARE(login.userInfoObject()->realname(), QStringLiteral("王小明"));
    QCOMPARE(login.userInfoObject()->userId(), Q_INT64_C(35));
    QCOMPARE(login.userInfoObject()->terminalPermission().split(','),
             (QStringList{"cashier", "pay_refund", "pay_record_view"}));
    QVERIFY(login.userInfo().contains("unknownKey"));

    QCOMPARE(login.shopInfoObject()->shopId(), Q_INT64_C(200));
    QCOMPARE(login.shopInfoObject()->businessTimeTexts(), (QStringList{"09:00-21:00", "周末休息"}));
    QCOMPARE(login.shopInfoObject()->businessTimes().size(), 3);
    QVERIFY(login.shopInfoObject()->photoTexts().isEmpty());
    QCOMPARE(login.shopMallSettingObject()->moduleTexts(), (QStringList{"gas", "shop"}));
    QCOMPARE(login.shopMallSettingObject()->module().size(), 3);

    QCOMPARE(login.merchantInfoObject()->merchantName(), QStringLiteral("示例商户"));
    QCOMPARE(login.merchantInfoObject()->merchantId(), Q_INT64_C(0));
    QCOMPARE(login.oemInfoObject()->telephone(), QStringLiteral("400-000-0000"));
    QCOMPARE(login.ticketAdvertisementInfoObject()->advertisingName(), QStringLiteral("会员日"));
    const QVariantMap deposit = qobjectToVariantMap<DepositInfo>(login.depositInfoObject(), {"objectName"});
    QCOMPARE(deposit.size(), 6);
    for (const QVariant& option : deposit)
        QCOMPARE(option, QVariant(0));

    // An agent with its receipt footer, written later, makes its own grandchild.
    login.setAgentInfo({{"agentId", 9}, {"printJson", QVariantMap{{"printShortName", "代理"}}}});
    QCOMPARE(login.agentInfoObject()->printJsonObject()->printShortName(), QStringLiteral("代理"));
    QCOMPARE(login.agentInfoObject()->printJsonObject()->parent(), login.agentInfoObject().data());
}

void TestRecords::loginReplyWithoutMerchantOrOem() {
    // No object in the reply: no record of that kind, and the others are made as usual.
    LoginResult login;
    QVERIFY(jsonToQObject<LoginResult>(
        QByteArray(R"({"accessToken":"at-1","userInfo":{"username":"admin"},"shopInfo":{"shopId":200}})"),
        &login));
    QVERIFY(!login.merchantInfoObject() && !login.oemInfoObject());
    QVERIFY(login.findChildren<MerchantInfo*>().isEmpty() && login.findChildren<OemInfo*>().isEmpty());
    QCOMPARE(login.userInfoObject()->username(), QStringLiteral("admin"));
    QCOMPARE(login.shopInfoObject()->shopId(), Q_INT64_C(200));
    QCOMPARE(login.accessToken(), QStringLiteral("at-1"));
}

void TestRecords::permissionListRewriteKeepsOlderChildren() {
    PermissionResult result;
    QVERIFY(jsonToQObject<PermissionResult>(
        QByteArray(
            R"({"permissionList":[{"key":"cashier","title":"收银"},{"key":"pay_refund"},{"key":"x"}]})"),
        &result));
    QCOMPARE(result.permissionListObjects().size(), 3);
    QCOMPARE(result.permissionListObjects()[0]->title(), QStringLiteral("收银"));
    QCOMPARE(result.permissionListObjects()[2]->key(), QStringLiteral("x"));
    result.setPermissionList({QVariantMap{{"key", "only"}}});
    QCOMPARE(result.permissionListObjects().size(), 1);
    QCOMPARE(directChildren<PermissionData>(&result), 4);
}

void TestRecords::tradeListPage() {
    QueryTradeListResult page;
    QCOMPARE(page.index(), 1);
    QCOMPARE(page.pageCount(), 20);
    QVERIFY(jsonToQObject<QueryTradeListResult>(fixture("trade_list.json"), &page));
    QCOMPARE(page.index(), 1);
    QCOMPARE(page.pageCount(), 20);
    QCOMPARE(page.totalCount(), 2);
    const auto trades = page.tradeListObjects();
    QCOMPARE(trades.size(), 2);
    QCOMPARE(trades[0]->parent(), &page);
    QCOMPARE(trades[0]->incomeAmount(), 12.5);
    QCOMPARE(trades[0]->memberInfoObject()->nickname(), QStringLiteral("小李"));
    QVERIFY(!trades[1]->memberInfoObject());
    QCOMPARE(trades[1]->refundListObjects().size(), 1);
    QCOMPARE(page.sumInfoObject()->count(), 2);
    QCOMPARE(page.sumInfoObject()->incomeAmount(), QStringLiteral("20.50"));
}

void TestRecords::refundReply() {
    RefundResult refund;
    QVERIFY(jsonToQObject<RefundResult>(fixture("refund.json"), &refund));
    QCOMPARE(refund.tradeRefundId(), Q_INT64_C(9001));
    QCOMPARE(refund.refundInfoObject()->refundAmount(), 6.0);
    QCOMPARE(refund.refundInfoObject()->tradeId(), Q_INT64_C(2201150012));
    QCOMPARE(refund.userInfoObject()->realname(), QStringLiteral("王小明"));
    QVERIFY(refund.memberInfo().isEmpty());
    QVERIFY(!refund.memberInfoObject());
    QVERIFY(!refund.refundInfoObject()->userInfoObject());
    QCOMPARE(refund.useCardListObjects().size(), 1);
    QCOMPARE(refund.useCardListObjects()[0]->remainTimes(), 7);
    QVERIFY(refund.giftCardListObjects().isEmpty());
    QCOMPARE(refund.useTimesCardListObjects().size(), 2);
    QCOMPARE(refund.useTimesCardListObjects()[1]->originTimes(), 0);
}

void TestRecords::settlementAndHandoverRecords() {
    SettleResult settle;
    QVERIFY(jsonToQObject<SettleResult>(fixture("settle.json"), &settle));
    QCOMPARE(settle.statRecordId(), Q_INT64_C(5521));
    QCOMPARE(settle.userid(), Q_INT64_C(35));
    QCOMPARE(settle.isCurrent(), 1);
    QPointer<SettleDetailData> detail = settle.dataObject();
    QVERIFY(detail);
    QCOMPARE(detail->allOrderAmount(), 1024.5);
    QCOMPARE(detail->codeId(), Q_INT64_C(12));
    QCOMPARE(detail->sumInfoObject()->count(), 57);
    QCOMPARE(detail->sumInfoObject()->incomeAmount(), QStringLiteral("1014.50"));
    QCOMPARE(detail->recordList().size(), 2);
    QCOMPARE(detail->recordList()[1].toMap().value("amount"), QVariant(514.5));

    SettleRecordResult records;
    QVERIFY(jsonToQObject<SettleRecordResult>(fixture("settle_records.json"), &records));
    QCOMPARE(records.recordListObjects().size(), 1);
    QPointer<SettleRecordData> record = records.recordListObjects()[0];
    QCOMPARE(record->realname(), QStringLiteral("王小明"));
    QCOMPARE(record->statInfoObject()->status(), 1);
    QCOMPARE(record->statInfoObject()->dataObject()->allOrderAmount(), 800.0);
    QCOMPARE(record->statInfoObject()->dataObject()->sumInfoObject()->count(), 40);
}

void TestRecords::noticeBatchCarriesATradePerNotice() {
    BroadcastListResult batch;
    QVERIFY(jsonToQObject<BroadcastListResult>(fixture("broadcast.json"), &batch));
    QCOMPARE(batch.taskId(), Q_INT64_C(77));
    const auto notices = batch.broadcastListObjects();
    QCOMPARE(notices.size(), 4);
    QCOMPARE(notices[0]->id(), Q_INT64_C(501));
    QCOMPARE(notices[0]->content(), QStringLiteral("微信收款12.50元"));
    QVERIFY(notices[0]->dataObject() != notices[1]->dataObject());
    QCOMPARE(notices[0]->dataObject()->tradeId(), Q_INT64_C(2201150012));
    QCOMPARE(notices[0]->dataObject()->parent(), notices[0].data());
    QCOMPARE(notices[0]->dataObject()->memberInfoObject()->nickname(), QStringLiteral("小李"));
    QCOMPARE(notices[1]->dataObject()->consumeCouponListObjects()[0]->title(), QStringLiteral("满5减1"));
    QVERIFY(!notices[2]->dataObject());
    QVERIFY(notices[3]->dataObject());
    QCOMPARE(notices[3]->dataObject()->tradeId(), Q_INT64_C(0));

    BroadcastListResult empty;
    QVERIFY(jsonToQObject<BroadcastListResult>(QByteArray(R"({"taskId":1,"broadcastList":[]})"), &empty));
    QVERIFY(empty.broadcastListObjects().isEmpty());
    QCOMPARE(directChildren<BroadcastInfo>(&empty), 0);
}

void TestRecords::memberLevelList() {
    const QList<QPointer<MemberLevelData>> levels =
        jsonToQObjectList<MemberLevelData>(QString::fromUtf8(fixture("member_levels.json")));
    QCOMPARE(levels.size(), 2);
    QCOMPARE(levels[1]->levelId(), Q_INT64_C(2));
    QCOMPARE(levels[1]->levelName(), QStringLiteral("金卡"));
    QCOMPARE(levels[1]->giftAmount(), 50.5);
    QCOMPARE(levels[0]->isDefault(), 1);
    for (const auto& level : levels) {
        QCOMPARE(level->parent(), nullptr);
        delete level.data();
    }
}

void TestRecords::smallReplies() {
    // Staff list: a missing realname reads empty; a new list replaces the live objects; deleting
    // the result deletes every staff object made from it.
    auto* staff = new UserResult;
    QVERIFY(jsonToQObject<UserResult>(
        QByteArray(R"({"userList":[{"username":"a","realname":"甲","userId":1},{"username":"b"}]})"), staff));
    QCOMPARE(staff->userListObjects().size(), 2);
    QCOMPARE(staff->userListObjects()[1]->realname(), QString());
    QPointer<UserInfo> old = staff->userListObjects()[0];
    staff->setUserList({QVariantMap{{"username", "c"}}});
    QCOMPARE(staff->userListObjects().size(), 1);
    QCOMPARE(staff->userListObjects()[0]->username(), QStringLiteral("c"));
    QPointer<UserInfo> current = staff->userListObjects()[0];
    delete staff;
    QVERIFY(!old);
    QVERIFY(!current);

    UpdateData update;
    QVERIFY(jsonToQObject<UpdateData>(
        QByteArray(R"({"versionCode":7,"versionName":"3.1.3","packageType":2})"), &update));
    QVERIFY(update.downloadUrl().isEmpty());
    QCOMPARE(update.versionCode(), 7);

    CashDeskResult desks;
    QVERIFY(jsonToQObject<CashDeskResult>(QByteArray(R"({"codeList":[{"codeId":12,"codeName":"1号台"}]})"),
                                          &desks));
    QCOMPARE(desks.codeListObjects()[0]->codeId(), Q_INT64_C(12));
    QCOMPARE(desks.codeListObjects()[0]->isSelected(), false);

    LoginCodeResult code;
    QVERIFY(jsonToQObject<LoginCodeResult>(QByteArray(R"({"codeNum":"abc","expireIn":120,"url":"qr-url"})"),
                                           &code));
    QCOMPARE(code.codeNum(), QStringLiteral("abc"));
    QCOMPARE(code.expireIn(), 120);

    // The short member record keeps its balance as text, the full one as a number.
    MemberInfo shortMember;
    MemberData fullMember;
    const QByteArray member = R"({"remainAmount":"12.50","remainPoint":30,"id":"5"})";
    QVERIFY(jsonToQObject<MemberInfo>(member, &shortMember));
    QVERIFY(jsonToQObject<MemberData>(member, &fullMember));
    QCOMPARE(shortMember.remainAmount(), QStringLiteral("12.50"));
    QCOMPARE(shortMember.id(), Q_INT64_C(5));
    QCOMPARE(fullMember.remainAmount(), 12.5);
    QCOMPARE(fullMember.remainPoint(), 30.0);
}

void TestRecords::newPayDataAsJson() {
    PayData pay;
    const QJsonObject json = QJsonDocument::fromJson(qobjectToJson<PayData>(&pay)).object();
    QCOMPARE(json.size(), 31);
    QCOMPARE(json.value("payFor").toInt(), 1);
    QCOMPARE(json.value("usePoint"), QJsonValue(true));
    QCOMPARE(json.value("isNeedCash"), QJsonValue(true));
    QCOMPARE(json.value("isAuthorization"), QJsonValue(false));
    QCOMPARE(json.value("module").toString(), QStringLiteral("pay"));
    QCOMPARE(json.value("fromType").toString(), QStringLiteral("pc_v3"));
    for (const char* id :
         {"rechargeId", "memberId", "operateUserId", "oldTradeId", "codeId", "gunId", "gunCategoryId"})
        QCOMPARE(json.value(QLatin1String(id)), QJsonValue(QStringLiteral("0")));
    QCOMPARE(json.value("cardList"), QJsonValue(QJsonArray()));
    QCOMPARE(json.value("authCode"), QJsonValue(QString()));
}

void TestRecords::cardListFromSelection() {
    PayData pay;
    QHash<qint64, bool> selection;
    selection.insert(11, true);
    selection.insert(12, false);
    selection.insert(13, true);
    pay.buildCardList(selection);
    pay.buildCardList(selection);
    QStringList ids;
    for (const QVariant& card : pay.cardList()) {
        const QVariantMap map = card.toMap();
        QCOMPARE(map.keys(), QStringList{"cardMemberRelationId"});
        ids.append(map.value("cardMemberRelationId").toString());
    }
    ids.sort();
    QCOMPARE(ids, (QStringList{"11", "13"}));
    QVERIFY(QJsonDocument::fromJson(qobjectToJson<PayData>(&pay))
                .object()
                .value("cardList")
                .toArray()
                .at(0)
                .toObject()
                .value("cardMemberRelationId")
                .isDouble());

    pay.buildCardList({});
    QVERIFY(pay.cardList().isEmpty());
}

void TestRecords::couponReasonTexts() {
    CardCouponData coupon;
    QVERIFY(jsonToQObject<CardCouponData>(
        QByteArray(R"({"cardMemberRelationId":"55","reason":["未满50元",3,"仅限周末"],"leastCost":50})"),
        &coupon));
    QCOMPARE(coupon.cardMemberRelationId(), Q_INT64_C(55));
    QCOMPARE(coupon.reason().size(), 3);
    QCOMPARE(coupon.reasonTexts(), (QStringList{"未满50元", "仅限周末"}));
    QCOMPARE(coupon.leastCost(), 50.0);
}

void TestRecords::freshOemInfoAsMap() {
    OemInfo oem;
    const QVariantMap map = qobjectToVariantMap<OemInfo>(&oem, {"objectName"});
    QCOMPARE(map.size(), 14);
    for (const QVariant& value : map) {
        QCOMPARE(value.userType(), int(QMetaType::QString));
        QVERIFY(value.toString().isEmpty());
    }
}

void TestRecords::couponMemberIsGuarded() {
    TradeData trade;
    trade.setMemberInfo({{"nickname", "小李"}});
    trade.setConsumeCouponList({QVariantMap{{"title", "券"}}});
    QPointer<MemberCouponsData> coupon = trade.consumeCouponListObjects()[0];
    coupon->setMemberData(trade.memberInfoObject());
    QCOMPARE(coupon->memberData()->nickname(), QStringLiteral("小李"));
    delete trade.memberInfoObject().data();
    QVERIFY(!coupon->memberData());
}

void TestRecords::typeNames_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tender") << "wx_pay"
                            << "-" << QStringLiteral("微信支付");
    QTest::newRow("case kept") << "WX_PAY"
                               << "-"
                               << "-";
    QTest::newRow("slash") << "times_card"
                           << "" << QStringLiteral("次/月卡");
    QTest::newRow("module") << "pay"
                            << "" << QStringLiteral("收银");
    QTest::newRow("gas") << "gas"
                         << "" << QStringLiteral("油品收款");
    QTest::newRow("coupon kind") << "FREE"
                                 << "" << QStringLiteral("免费优惠券");
    QTest::newRow("last row") << "cash"
                              << "" << QStringLiteral("现金支付");
    QTest::newRow("empty code") << ""
                                << "默认" << QStringLiteral("默认");
    QTest::newRow("no name for reserve") << "reserve"
                                         << "x"
                                         << "x";
    QTest::newRow("no name for CASH") << "CASH"
                                      << "x"
                                      << "x";
    QTest::newRow("unknown, empty default") << "nope"
                                            << ""
                                            << "";
}

void TestRecords::typeNames() {
    QFETCH(QString, code);
    QFETCH(QString, defaultName);
    QFETCH(QString, expected);
    QCOMPARE(getTypeName(code, defaultName), expected);
}

// The records and settings records keep every id in a ServiceId (64 bits in the Linux and the
// Windows program alike), and no property at all in a type whose size differs between the two
// (long, unsigned long). Ids named by text, or counted as int, are the service's own: the shop of
// a coupon's limits and the coupon's card code, the member's level, the trade's receipt numbers,
// the staff member's WeChat account.
// Every class of the model folder is checked, new ones included.
void TestRecords::idsHaveSixtyFourBitsOnEveryPlatform() {
    const QList<const QMetaObject*> classes{&AgentInfo::staticMetaObject,
                                            &BroadcastInfo::staticMetaObject,
                                            &BroadcastListResult::staticMetaObject,
                                            &CardCouponData::staticMetaObject,
                                            &CardData::staticMetaObject,
                                            &CashDesk::staticMetaObject,
                                            &CashDeskResult::staticMetaObject,
                                            &CustomFormData::staticMetaObject,
                                            &DepositInfo::staticMetaObject,
                                            &DiscountParams::staticMetaObject,
                                            &FilterInfo::staticMetaObject,
                                            &HttpResult::staticMetaObject,
                                            &InvoicePrintData::staticMetaObject,
                                            &LimitShop::staticMetaObject,
                                            &LimitUseTime::staticMetaObject,
                                            &LoginCodeResult::staticMetaObject,
                                            &LoginResult::staticMetaObject,
                                            &LoginSocketData::staticMetaObject,
                                            &MeasuredCardUseStatus::staticMetaObject,
                                            &MemberCouponDetailData::staticMetaObject,
                                            &MemberCouponsData::staticMetaObject,
                                            &MemberData::staticMetaObject,
                                            &MemberInfo::staticMetaObject,
                                            &MemberLevelData::staticMetaObject,
                                            &MerchantInfo::staticMetaObject,
                                            &OemInfo::staticMetaObject,
                                            &PayCardResult::staticMetaObject,
                                            &PayData::staticMetaObject,
                                            &PayResult::staticMetaObject,
                                            &PermissionData::staticMetaObject,
                                            &PermissionResult::staticMetaObject,
                                            &PointData::staticMetaObject,
                                            &PointDeductionDetail::staticMetaObject,
                                            &PointTicketData::staticMetaObject,
                                            &PrintJson::staticMetaObject,
                                            &ProductCoupon::staticMetaObject,
                                            &QueryTradeListResult::staticMetaObject,
                                            &RefundData::staticMetaObject,
                                            &RefundResult::staticMetaObject,
                                            &SettleDetailData::staticMetaObject,
                                            &SettleRecordData::staticMetaObject,
                                            &SettleRecordResult::staticMetaObject,
                                            &SettleResult::staticMetaObject,
                                            &ShopInfo::staticMetaObject,
                                            &ShopMallSettingInfo::staticMetaObject,
                                            &SocketBaseData::staticMetaObject,
                                            &SocketResponseData::staticMetaObject,
                                            &StatInfo::staticMetaObject,
                                            &SumInfo::staticMetaObject,
                                            &TicketAdvertisementInfo::staticMetaObject,
                                            &TradeData::staticMetaObject,
                                            &TradeSearchFilter::staticMetaObject,
                                            &UpdateData::staticMetaObject,
                                            &UserInfo::staticMetaObject,
                                            &UserResult::staticMetaObject,
                                            &AutoCheckoutData::staticMetaObject,
                                            &BaseSetting::staticMetaObject,
                                            &CaptureData::staticMetaObject,
                                            &DisplayData::staticMetaObject,
                                            &HotkeyData::staticMetaObject,
                                            &HwndFormData::staticMetaObject,
                                            &QPrintData::staticMetaObject,
                                            &QPrinterDevice::staticMetaObject,
                                            &SettingAutoCheckout::staticMetaObject,
                                            &SettingCheckout::staticMetaObject,
                                            &SettingIdentify::staticMetaObject,
                                            &SettingLogin::staticMetaObject,
                                            &SettingPrint::staticMetaObject,
                                            &SettingProxy::staticMetaObject,
                                            &SettingScan::staticMetaObject,
                                            &SettingShortCut::staticMetaObject,
                                            &SettingSystem::staticMetaObject,
                                            &SettingTemplate::staticMetaObject,
                                            &StepData::staticMetaObject};
    const QSet<QString> notServiceIds{"LimitShop.shopId",          "MemberCouponsData.cardId",
                                      "MemberData.levelId",        "TradeData.transactionId",
                                      "TradeData.unionMerchantId", "TradeData.unionTerminalId",
                                      "TradeData.refundId",        "UserInfo.wechatId"};
    const QRegularExpression idName(QStringLiteral("^(id|userid|\\w+Id)$"));
    QStringList wrong;
    QSet<QString> checked;
    int ids = 0;
    for (const QMetaObject* meta : classes) {
        const QString className = QString::fromLatin1(meta->className());
        checked.insert(className);
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString where = className + '.' + QString::fromLatin1(property.name());
            const int type = property.userType();
            if (type == QMetaType::Long || type == QMetaType::ULong)
                wrong << where + QStringLiteral(" has a platform-sized type");
            else if (idName.match(QString::fromLatin1(property.name())).hasMatch() &&
                     !notServiceIds.contains(where) && type != qMetaTypeId<ServiceId>())
                wrong << where + QStringLiteral(" is a ") + QString::fromLatin1(property.typeName());
            ids += type == qMetaTypeId<ServiceId>();
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    QCOMPARE(ids, 56);

    QStringList unchecked;
    QDirIterator headers(QStringLiteral(PELTO_MODEL_SOURCES), {QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
    const QRegularExpression declared(QStringLiteral("class\\s+(\\w+)\\s*:\\s*public[^{]*\\{\\s*Q_OBJECT"));
    while (headers.hasNext()) {
        QFile header(headers.next());
        QVERIFY(header.open(QIODevice::ReadOnly));
        QRegularExpressionMatchIterator it = declared.globalMatch(QString::fromUtf8(header.readAll()));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (!checked.contains(name))
                unchecked << name;
        }
    }
    QVERIFY2(unchecked.isEmpty(), qPrintable(QStringLiteral("not checked: ") + unchecked.join(", ")));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
