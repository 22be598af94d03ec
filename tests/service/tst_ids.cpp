// Ids at the edges of 32 bits, beyond a double's precision and at the top of 64 bits: replies bind
// them whole into every record that keeps one (straight from the reply, through the reply's data
// text and through a variant map), the records write them back as JSON strings of their digits,
// config.ini keeps them as plain numbers, and the requests that send them back (a refund, a
// handover, a coupon calculation, a payment over the websocket) carry them unchanged to the
// sandbox. A 32-bit id keeps the very text it always had.
#include "HttpTestSupport.h"
#include "SandboxProcess.h"
#include "TempProgramDir.h"

#include "model/BroadcastListResult.h"
#include "model/CashDeskResult.h"
#include "model/GlobalConst.h"
#include "model/HttpResult.h"
#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/MemberLevelData.h"
#include "model/PayCardResult.h"
#include "model/PayData.h"
#include "model/PayResult.h"
#include "model/RefundData.h"
#include "model/RefundResult.h"
#include "model/SettleRecordResult.h"
#include "model/SettleResult.h"
#include "model/SocketBaseData.h"
#include "model/TradeData.h"
#include "model/UserResult.h"
#include "model/settings/SettingLogin.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/ReplyClassifier.h"
#include "service/SessionCache.h"
#include "service/SettingHelper.h"
#include "ui/KvUiManage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A reply of each record that keeps ids, with @ID@ wherever an id goes.
struct ReplyTemplate {
    const char* name;
    const char* json;
    std::function<QObject*()> make;
};

template <typename T> std::function<QObject*()> maker() {
    return [] { return new T; };
}

const QList<ReplyTemplate>& replyTemplates() {
    static const QList<ReplyTemplate> templates{
        {"trade",
         R"({"id":@ID@,"tradeId":@ID@,"merchantId":@ID@,"shopId":@ID@,"userId":@ID@,"memberId":@ID@,)"
         R"("wordRecordId":@ID@,"relevanceTradeId":@ID@,"codeId":@ID@,"orderId":@ID@,"reserveOrderId":@ID@,)"
         R"("payType":"wx_pay","refundList":[{"refundId":@ID@,"merchantId":@ID@,"shopId":@ID@,)"
         R"("userId":@ID@,"memberId":@ID@,"wordRecordId":@ID@,"tradeId":@ID@,"userInfo":{"userId":@ID@}}],)"
         R"("memberInfo":{"memberId":@ID@,"merchantId":@ID@,"nickname":"张三"},"consumeCouponList":)"
         R"([{"walletId":@ID@,"merchantId":@ID@,"memberId":@ID@,"cardInfoId":@ID@,)"
         R"("limitShopList":[{"shopId":"200"}]}]})",
         maker<TradeData>()},
        {"login",
         R"({"accessToken":"t","userInfo":{"userId":@ID@},"shopInfo":{"shopId":@ID@},)"
         R"("agentInfo":{"agentId":@ID@},"merchantInfo":{"merchantId":@ID@}})",
         maker<LoginResult>()},
        {"refund",
         R"({"tradeRefundId":@ID@,"refundInfo":{"refundId":@ID@,"tradeId":@ID@,"userInfo":{"userId":@ID@}},)"
         R"("memberInfo":{"memberId":@ID@}})",
         maker<RefundResult>()},
        {"payment", R"({"tradeId":@ID@,"memberId":@ID@,"payStatus":"SUCCESS"})", maker<PayResult>()},
        {"coupon calculation",
         R"({"memberInfo":{"id":@ID@},"cardData":{"cardList":[{"cardMemberRelationId":@ID@}]}})",
         maker<PayCardResult>()},
        {"shift",
         R"({"statRecordId":@ID@,"merchantId":@ID@,"shopId":@ID@,"userid":@ID@,)"
         R"("data":{"statRecordId":@ID@,"codeId":@ID@}})",
         maker<SettleResult>()},
        {"handover records",
         R"({"recordList":[{"statRecordId":@ID@,"merchantId":@ID@,"shopId":@ID@,"userId":@ID@,)"
         R"("codeId":@ID@,"statInfo":{"data":{"statRecordId":@ID@,"codeId":@ID@}}}]})",
         maker<SettleRecordResult>()},
        {"notices",
         R"({"taskId":@ID@,"broadcastList":[{"id":@ID@,"content":"x","data":{"tradeId":@ID@,)"
         R"("memberInfo":{"memberId":@ID@}}}]})",
         maker<BroadcastListResult>()},
        {"desk codes", R"({"codeList":[{"codeId":@ID@,"codeName":"1号收银台"}]})", maker<CashDeskResult>()},
        {"staff", R"({"userList":[{"userId":@ID@,"realname":"王芳"}]})", maker<UserResult>()},
        {"member level", R"({"levelId":@ID@,"levelName":"金卡会员"})", maker<MemberLevelData>()},
    };
    return templates;
}

// The reply with every @ID@ replaced by the id, as a JSON number or as a JSON string.
QByteArray replyWith(const char* json, qint64 id, bool asText) {
    const QByteArray digits = QByteArray::number(id);
    return QByteArray(json).replace("@ID@", asText ? '"' + digits + '"' : digits);
}

// The names a reply template gives ids to.
QSet<QString> idKeys(const char* json) {
    QSet<QString> keys;
    QRegularExpressionMatchIterator it = QRegularExpression(R"re("(\w+)":@ID@)re").globalMatch(json);
    while (it.hasNext())
        keys.insert(it.next().captured(1));
    return keys;
}

// The record and every object below it.
QList<QObject*> treeOf(QObject* root) {
    QList<QObject*> tree{root};
    tree += root->findChildren<QObject*>();
    return tree;
}

// The id properties of a bound record tree: every property, in any object of it, whose name is one
// of the keys and which is not a text (a shop of a coupon's limits is named by text), and which
// holds a value (an object may have more ids than its reply names).
struct IdProperty {
    QObject* object;
    QMetaProperty property;
    qint64 value;
    QString where() const {
        return QString::fromLatin1(object->metaObject()->className()) + '.' + property.name();
    }
};

QList<IdProperty> idProperties(QObject* root, const QSet<QString>& keys) {
    QList<IdProperty> found;
    for (QObject* object : treeOf(root)) {
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!keys.contains(QString::fromLatin1(property.name())) ||
                property.userType() == QMetaType::QString)
                continue;
            const qint64 value = property.read(object).toLongLong();
            if (value != 0)
                found.append({object, property, value});
        }
    }
    return found;
}

// Every id the reply named is in the tree of root, whole. Empty when so; what differs otherwise.
QStringList wrongIds(QObject* root, const char* json, qint64 id) {
    QStringList wrong;
    const QList<IdProperty> properties = idProperties(root, idKeys(json));
    for (const IdProperty& entry : properties) {
        if (entry.value != id)
            wrong << QStringLiteral("%1=%2").arg(entry.where()).arg(entry.value);
    }
    const int named = QByteArray(json).count("@ID@");
    if (properties.size() - wrong.size() != named)
        wrong << QStringLiteral("%1 ids bound of %2").arg(properties.size() - wrong.size()).arg(named);
    return wrong;
}

// Every id of the tree written back as JSON: the string of the id's digits.
QStringList wrongJson(QObject* root, const char* json, qint64 id) {
    QStringList wrong;
    for (const IdProperty& entry : idProperties(root, idKeys(json))) {
        const QJsonObject written =
            QJsonDocument::fromJson(JsonBindingCore::objectToJson(entry.object)).object();
        const QJsonValue value = written.value(QString::fromLatin1(entry.property.name()));
        if (value != QJsonValue(QString::number(id)))
            wrong << entry.where() + QStringLiteral(" written as ") +
                         QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    }
    return wrong;
}

// The three roads a reply takes into a record.
enum class Road { Reply, DataText, VariantMap };

void bind(QObject* record, const QByteArray& json, Road road) {
    switch (road) {
    case Road::Reply:
        // A record of the request layer, bound straight from the reply's parsed data member.
        JsonBindingCore::jsonToObject(json, record);
        break;
    case Road::DataText: {
        // The reply's data member kept as text by the request layer, bound later.
        const ReplyOutcome outcome = ReplyClassifier::classify(
            0, QStringLiteral(R"({"status":1,"message":"","data":%1})").arg(QString::fromUtf8(json)));
        JsonBindingCore::jsonToObject(outcome.data.data.toUtf8(), record);
        break;
    }
    case Road::VariantMap:
        // A websocket message's data, bound through its variant map.
        JsonBindingCore::variantMapToObject(
            JsonBindingCore::jsonToVariant(QJsonDocument::fromJson(json).object()).toMap(), record);
        break;
    }
}

// The next id of every kind the sandbox hands out, as JSON text (a QJsonObject would keep the id
// as a double).
QByteArray nextIds(qint64 id) {
    return QByteArrayLiteral(R"({"trade":@,"refund":@,"stat":@,"notice":@})")
        .replace('@', QByteArray::number(id));
}

// The body text of the last request to path, as it came on the wire.
QString lastBodyText(SandboxProcess& sandbox, const QString& path) {
    const QJsonArray requests = sandbox.requests(path);
    return requests.isEmpty() ? QString() : requests.last().toObject().value("text").toString();
}

// Whole JSON numbers of a body as the sandbox logged it, read without a double in between.
qint64 idIn(const QJsonValue& value) {
    return value.toVariant().toLongLong();
}

} // namespace

class TestIds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
        m_action = HttpAction::getInstance();
        HttpActionHooks& hooks = m_action->hooks;
        hooks.logout = [](bool) { SessionCache::closeAll(); };
        hooks.initAfterLogin = []() {};
        hooks.deviceCode = []() { return QStringLiteral("DEVTEST0001"); };
        hooks.onMicropayResult = [this](HttpResult* result, QPointer<PayData>) {
            PayResult paid;
            jsonToQObject<PayResult>(result->data(), &paid);
            m_paidTradeId = paid.tradeId();
        };
        hooks.showTradeDetail = []() {};
        hooks.printRefundRecord = [this](QPointer<RefundData> refund, QPointer<TradeData>,
                                         QPointer<MemberData>, bool) {
            m_refundIds = refund ? QList<qint64>{refund->refundId(), refund->tradeId()} : QList<qint64>();
        };
        hooks.handleBroadcastList = [this](QPointer<BroadcastListResult> batch) {
            m_noticeIds.clear();
            for (const QPointer<BroadcastInfo>& notice : batch->broadcastListObjects())
                m_noticeIds << notice->id() << (notice->dataObject() ? notice->dataObject()->tradeId() : 0);
        };
        hooks.printHandover = [](QPointer<SettleDetailData>, QString, QString, bool) {};
    }

    void init() {
        settleEarlierRequests();
        QVERIFY(m_sandbox.control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        m_action->onLogout();
        SessionCache::closeAll();
        closeToastsAndDialogs();
    }

    void ids_data();
    void repliesBindWholeIds();
    void repliesBindWholeIds_data() { ids_data(); }
    void recordsWriteIdsBack();
    void recordsWriteIdsBack_data() { ids_data(); }
    void settingsKeepIds();
    void settingsKeepIds_data() { ids_data(); }
    void requestsSendIdsBack();
    void requestsSendIdsBack_data() { ids_data(); }

private:
    bool login();

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    HttpAction* m_action = nullptr;
    qint64 m_paidTradeId = 0;
    QList<qint64> m_refundIds;
    QList<qint64> m_noticeIds;
};

void TestIds::ids_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("asText"); // the replies send the id as a JSON string
    QTest::newRow("2147483647") << Q_INT64_C(2147483647) << false;
    QTest::newRow("2147483648") << Q_INT64_C(2147483648) << false;
    QTest::newRow("4294967296") << Q_INT64_C(4294967296) << false;
    QTest::newRow("9007199254740993 as text") << Q_INT64_C(9007199254740993) << true;
    QTest::newRow("9223372036854775807") << Q_INT64_C(9223372036854775807) << false;
}

void TestIds::repliesBindWholeIds() {
    QFETCH(qint64, id);
    QFETCH(bool, asText);
    for (const ReplyTemplate& reply : replyTemplates()) {
        const QByteArray json = replyWith(reply.json, id, asText);
        for (Road road : {Road::Reply, Road::DataText, Road::VariantMap}) {
            std::unique_ptr<QObject> record(reply.make());
            bind(record.get(), json, road);
            const QStringList wrong = wrongIds(record.get(), reply.json, id);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1, road %2: %3")
                                                     .arg(reply.name)
                                                     .arg(int(road))
                                                     .arg(wrong.join(QStringLiteral(", ")))));
        }
    }
    // The member levels come as a list of their own.
    const QList<QPointer<MemberLevelData>> levels = jsonToQObjectList<MemberLevelData>(
        QString::fromLatin1(replyWith(R"([{"levelId":@ID@}])", id, asText)));
    QCOMPARE(levels.size(), 1);
    QCOMPARE(qint64(levels.first()->levelId()), id);
    delete levels.first().data();
}

void TestIds::recordsWriteIdsBack() {
    QFETCH(qint64, id);
    QFETCH(bool, asText);
    for (const ReplyTemplate& reply : replyTemplates()) {
        std::unique_ptr<QObject> record(reply.make());
        bind(record.get(), replyWith(reply.json, id, asText), Road::Reply);
        const QStringList wrong = wrongJson(record.get(), reply.json, id);
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(reply.name) + ": " + wrong.join(", ")));

        // What a record writes reads back into the same ids.
        std::unique_ptr<QObject> copy(reply.make());
        bind(copy.get(), JsonBindingCore::objectToJson(record.get()), Road::Reply);
        const QStringList lost = wrongIds(copy.get(), reply.json, id);
        QVERIFY2(lost.isEmpty(), qPrintable(QString::fromLatin1(reply.name) + " copy: " + lost.join(", ")));
    }

    // A payment request: its ids as strings of digits, in its own JSON and in the websocket envelope
    // that carries it; a chosen coupon card as a whole number.
    PayData payData;
    payData.setMemberId(id);
    payData.setOldTradeId(id);
    payData.setOperateUserId(id);
    decltype(CacheManage::getInstance()->selectedCoupons) coupons;
    coupons.insert(id, true);
    payData.buildCardList(coupons);
    const QByteArray digits = QByteArray::number(id);
    const QByteArray payJson = qobjectToJson<PayData>(&payData);
    for (const char* key : {"memberId", "oldTradeId", "operateUserId"})
        QVERIFY2(payJson.contains('"' + QByteArray(key) + "\":\"" + digits + '"'), payJson.constData());
    QVERIFY2(payJson.contains(R"("rechargeId":"0")"), payJson.constData());
    const QByteArray envelope =
        SocketBaseData(1007, qobjectToVariantMap<PayData>(&payData, {QStringLiteral("objectName")})).toJson();
    QVERIFY2(envelope.contains("\"memberId\":\"" + digits + '"'), envelope.constData());
    QVERIFY2(envelope.contains(R"("cardList":[{"cardMemberRelationId":)" + digits + "}]"),
             envelope.constData());
}

void TestIds::settingsKeepIds() {
    QFETCH(qint64, id);
    const QString path = SettingHelper::configPath();
    QFile::remove(path);
    {
        SettingLogin login;
        login.setShopId(id);
        login.setShopList({{QStringLiteral("一号店"), QVariant::fromValue<qlonglong>(id)}});
        QVERIFY(SettingHelper::save(&login));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll().replace("\r\n", "\n"); // Windows lines end in CR LF
    file.close();
    // A plain number, as the program always wrote it.
    QVERIFY2(text.contains("\nshopId=" + QByteArray::number(id) + '\n'), text.constData());
    QVERIFY2(text.contains(":" + QByteArray::number(id) + "}"), text.constData());

    SettingLogin loaded;
    SettingHelper::load(&loaded);
    QCOMPARE(qint64(loaded.shopId()), id);
    QCOMPARE(loaded.shopList().value(QStringLiteral("一号店")).toLongLong(), id);

    // A file with nothing but the id, as a program of any version writes it, reads the same.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[SettingLogin]\nshopId=" + QByteArray::number(id) + "\n");
    file.close();
    SettingLogin fromText;
    SettingHelper::load(&fromText);
    QCOMPARE(qint64(fromText.shopId()), id);
}

void TestIds::requestsSendIdsBack() {
    QFETCH(qint64, id);
    const QString digits = QString::number(id);
    QVERIFY(m_sandbox.controlText(QStringLiteral("ids"), nextIds(id)).value("ok").toBool());
    QVERIFY(login());

    // A payment makes trade <id>; its result names it.
    m_paidTradeId = 0;
    PayData payData;
    payData.setAuthCode(QStringLiteral("134567890123456789"));
    payData.setPayType(QStringLiteral("wx_pay"));
    payData.setPayAmount(QStringLiteral("8.00"));
    m_action->v3Micropay(&payData, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_paidTradeId, id, 10000);

    // Its detail, kept as the trade on show, and a refund of it: the body names the trade with
    // every digit, byte for byte what the program always sent for a 32-bit id.
    m_action->tradeDetail(id, QString(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(SessionCache::tradeData(), 10000);
    QCOMPARE(qint64(SessionCache::tradeData()->tradeId()), id);
    m_refundIds.clear();
    QList<RefundOutcome> answers;
    m_action->refund(
        SessionCache::tradeData(), QStringLiteral("1.00"), QString(),
        [&answers](RefundOutcome outcome) { answers << outcome; }, 0, QString());
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
    QCOMPARE(answers.first(), RefundOutcome::Refunded);
    QCOMPARE(lastBodyText(m_sandbox, "/api/Pay/refund"),
             QStringLiteral(R"({"cardCheck":0,"fromType":"pc_v3","payType":"wx_pay","refundFee":"1.00",)"
                            R"("remark":"","tradeId":%1})")
                 .arg(digits));
    QCOMPARE(m_refundIds, (QList<qint64>{id, id})); // the refund <id> of trade <id>

    // A notice of the trade, fetched over HTTPS.
    m_noticeIds.clear();
    QVERIFY(m_sandbox
                .controlText(QStringLiteral("push"),
                             QByteArrayLiteral(R"({"tradeIds":[@],"ids":[@],"via":"http"})")
                                 .replace('@', QByteArray::number(id)))
                .value("ok")
                .toBool());
    m_action->getBroadcast();
    QTRY_COMPARE_WITH_TIMEOUT(m_noticeIds, (QList<qint64>{id, id}), 10000);

    // A coupon calculation for member <id> with coupon card <id> chosen.
    decltype(CacheManage::getInstance()->selectedCoupons) coupons;
    coupons.insert(id, true);
    SessionCache::setSelectedCoupons(coupons);
    PayData member;
    member.setPayType(QStringLiteral("member_wallet"));
    member.setPayAmount(QStringLiteral("30.00"));
    member.setMemberId(id);
    const int calculations = m_sandbox.requests("/api/Pay/couponStatic").size();
    m_action->couponStatic(&member);
    QTRY_COMPARE_WITH_TIMEOUT(m_sandbox.requests("/api/Pay/couponStatic").size(), calculations + 1, 10000);
    const QJsonObject calculation = m_sandbox.requests("/api/Pay/couponStatic").last().toObject();
    QCOMPARE(idIn(calculation.value("body").toObject().value("memberId")), id);
    QVERIFY2(calculation.value("text").toString().contains(
                 QStringLiteral(R"("cardList":[{"cardMemberRelationId":%1}])").arg(digits)),
             qPrintable(calculation.value("text").toString()));
    SessionCache::setSelectedCoupons({});
    settleEarlierRequests();
    closeToastsAndDialogs();

    // The shift's statistics name shift record <id>; handing over sends it back, which ends the
    // login.
    QSignalSpy shift(KvUiManage::getInstance(), &KvUiManage::handover_load_data);
    m_action->nearbyStatRecord(0);
    QTRY_COMPARE_WITH_TIMEOUT(shift.size(), 1, 10000);
    const auto stat = shift[0][0].value<QSharedPointer<SettleResult>>();
    QVERIFY(stat);
    QCOMPARE(qint64(stat->statRecordId()), id);
    m_action->printCount(stat.data(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!lastBodyText(m_sandbox, "/api/StaffStat/printCount").isEmpty(), 10000);
    QCOMPARE(lastBodyText(m_sandbox, "/api/StaffStat/printCount"),
             QStringLiteral(R"({"settleType":"hand","statRecordId":%1})").arg(digits));
    QTRY_VERIFY_WITH_TIMEOUT(!SessionCache::isLoggedIn(), 10000);
}

bool TestIds::login() {
    bool done = false;
    bool ok = false;
    m_action->login(QStringLiteral("admin"), QStringLiteral("123456"), QStringLiteral("200"),
                    [&done, &ok](bool success) {
                        done = true;
                        ok = success;
                    });
    if (!QTest::qWaitFor([&done]() { return done; }, 10000) || !ok)
        return false;
    // The lists fetched after the login arrive before the case goes on.
    const bool listsArrived = QTest::qWaitFor([]() { return bool(SessionCache::cashDeskResult()); }, 10000);
    settleEarlierRequests();
    closeToastsAndDialogs();
    return listsArrived;
}

QTEST_MAIN(TestIds)
#include "tst_ids.moc"
