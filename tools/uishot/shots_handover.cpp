// The shift handover page, the handover records and detail, the settlement page and its filter,
// each filled with statistics as the service sends them. The pages' own requests go to a closed
// loopback port and fail; the pictures show the canned replies.

#include "UiShot.h"

#include "AppPaths.h"
#include "model/GlobalConst.h"
#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/SettleDetailData.h"
#include "model/SettleRecordData.h"
#include "model/SettleRecordResult.h"
#include "model/SettleResult.h"
#include "model/UserResult.h"
#include "records/HandoverChildForm.h"
#include "records/HandoverDetailForm.h"
#include "records/HandoverRecordForm.h"
#include "records/SettleChildForm.h"
#include "records/SettleFilterDialog.h"
#include "service/CacheManage.h"

#include "DateTimeUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using uishot::save;

namespace {

// A reply's record as the request layer hands it on.
template <class T> QSharedPointer<T> bound(const QJsonObject& data) {
    QSharedPointer<T> record(new T());
    jsonObjectToQObject<T>(data, record.data());
    return record;
}

const char kLogin[] = R"({
  "accessToken": "uishot",
  "userInfo": {"realname": "李明", "userId": 1002},
  "shopInfo": {"shopName": "佩尔托演示店", "gasSwitch": 0},
  "agentInfo": {"agentName": "佩尔托服务中心", "telephone": "400-000-0000", "isPrint": 1,
                "printJson": {"printShortName": "佩尔托", "printPhone": "400-000-0000"}}
})";

QJsonObject statistics(const QString& kind, const QString& start, const QString& end) {
    return QJsonObject{
        {"codeId", 0},
        {"acountTypeText", kind},
        {"startTime", start},
        {"endTime", end},
        {"gasAmount", 0},
        {"gasCount", 0},
        {"allOrderAmount", 1268.5},
        {"receivableAmount", 1203.5},
        {"refundAmount", 36},
        {"refundTimeAmount", 2},
        {"discountAmount", 65},
        {"officialAmount", 1167.5},
        {"sumInfo", QJsonObject{{"amount", "1167.50"}, {"count", 27}}},
        {"recordList",
         QJsonArray{
             QJsonObject{
                 {"title", "收款方式"},
                 {"item", QJsonArray{QJsonArray{"微信支付", 12, "586.00"}, QJsonArray{"支付宝", 7, "302.50"},
                                     QJsonArray{"会员钱包", 3, "180.00"}, QJsonArray{"现金", 4, 135}}}},
             QJsonObject{
                 {"title", "收款类型"},
                 {"item", QJsonArray{QJsonArray{"收银", 24, "1103.50"}, QJsonArray{"充值", 2, "100.00"}}}},
             QJsonObject{{"title", "退款"}, {"item", QJsonArray{QJsonArray{"微信支付", 1, "36.00"}}}}}}};
}

QJsonObject record(const QString& name, const QString& start, const QString& end) {
    return QJsonObject{
        {"realname", name},
        {"startTime", start},
        {"endTime", end},
        {"statInfo", QJsonObject{{"status", 1}, {"data", statistics("交班统计", start, end)}}}};
}

} // namespace

UISHOT_GROUP(handover) {
    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    // Nothing answers here: the pages' requests fail at once and change nothing on show.
    GlobalConst::setServiceAddressesForTesting("https://127.0.0.1:9", "wss://127.0.0.1:9");
    auto* login = new LoginResult();
    jsonToQObject(QByteArray(kLogin), login);
    CacheManage* cache = CacheManage::getInstance();
    cache->replaceLoginResult(login);
    bool ok = true;

    const QString today = DateTimeUtil::getDate(QStringLiteral("yyyy-MM-dd"));
    auto* page = new HandoverChildForm();
    page->resize(400, 500);
    page->show();
    QCoreApplication::processEvents();
    page->loadData(
        bound<SettleResult>({{"statRecordId", 3001},
                             {"data", statistics("交班统计", today + " 08:00:00", today + " 16:05:12")}}));
    ok &= save(page, folder, QStringLiteral("handover"));
    page->hide();

    auto* records = new HandoverRecordForm();
    records->show();
    QCoreApplication::processEvents();
    records->loadData(bound<SettleRecordResult>(
        {{"index", 1},
         {"totalCount", 3},
         {"recordList", QJsonArray{record("李明", today + " 08:00:00", today + " 16:05:12"),
                                   record("赵静", "2024-05-01 16:10:00", "2024-05-01 23:58:40"),
                                   record("李明", "2024-05-01 08:00:00", "2024-05-01 16:02:31")}}}));
    ok &= save(records, folder, QStringLiteral("handover-records"));
    records->hide();

    auto* chosen = new SettleRecordData(cache);
    variantMapToQObject(record("赵静", "2024-05-01 16:10:00", "2024-05-01 23:58:40").toVariantMap(), chosen);
    cache->handoverRecord = chosen;
    auto* detail = new HandoverDetailForm();
    detail->show();
    ok &= save(detail, folder, QStringLiteral("handover-detail"));
    detail->hide();

    auto* settle = new SettleChildForm();
    settle->resize(400, 500);
    settle->show();
    QCoreApplication::processEvents();
    settle->loadData(
        bound<SettleDetailData>(statistics("门店结算", today + " 00:00:00", today + " 23:59:59")));
    ok &= save(settle, folder, QStringLiteral("settlement"));

    auto* codes = new UserResult(cache);
    jsonToQObject(QByteArray(R"({"userList": [{"realname": "李明", "userId": 1002},
        {"realname": "赵静", "userId": 1003}, {"realname": "收银台三号 & 夜班", "userId": 1004}]})"),
                  codes);
    cache->userCodeResult = codes;
    auto* filter = new SettleFilterDialog(DateTimeUtil::OneDayStartMinute(), DateTimeUtil::OneDayLastMinute(),
                                          {1003}, [](QDateTime, QDateTime, QList<qint64>) {});
    filter->show();
    ok &= save(filter, folder, QStringLiteral("settle-filter"));
    filter->close();
    settle->hide();

    AppPaths::setBaseDir(QString());
    return ok;
}
