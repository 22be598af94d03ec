#include "SessionCache.h"

#include "CacheManage.h"

#include "model/JsonBinding.h"
#include "model/UserInfo.h"

namespace {

CacheManage* cache() {
    return CacheManage::getInstance();
}

template <typename T> void replaceRecord(QPointer<T>& member, const QString& data) {
    delete member.data();
    member = new T(cache());
    jsonToQObject(data, member);
}

} // namespace

TaskContext SessionCache::taskContext() {
    const RequestContext context = cache()->requestContext();
    TaskContext result;
    result.session = context.session;
    result.accessToken = context.accessToken.toLatin1();
    result.proxy = CurlProxy::fromSaved(context.proxyOpen, context.proxyUserName,
                                        QByteArray::fromStdString(context.curlProxy),
                                        QByteArray::fromStdString(context.curlProxyUserPwd));
    return result;
}

bool SessionCache::isLoggedIn() {
    return !cache()->loginResult.isNull();
}

quint64 SessionCache::session() {
    return cache()->session();
}

QByteArray SessionCache::accessToken() {
    const QPointer<LoginResult>& login = cache()->loginResult;
    return login ? login->accessToken().toLatin1() : QByteArray();
}

QPointer<LoginResult> SessionCache::loginResult() {
    return cache()->loginResult;
}

QString SessionCache::refreshToken() {
    const QPointer<LoginResult>& login = cache()->loginResult;
    return login ? login->refreshToken() : QString();
}

bool SessionCache::applyRefreshedToken(const QString& accessToken, int expiresIn) {
    const QPointer<LoginResult>& login = cache()->loginResult;
    if (!login)
        return false;
    login->setAccessToken(accessToken);
    login->setAccessTokenExpiresIn(expiresIn);
    cache()->publishRequestContext();
    return true;
}

QPointer<LoginResult> SessionCache::replaceLoginResult(const QString& data) {
    LoginResult* result = new LoginResult(cache());
    jsonToQObject(data, result);
    cache()->replaceLoginResult(result);
    const QPointer<UserInfo> user = result->userInfoObject();
    cache()->permissionKeys = (user ? user->terminalPermission() : QString()).split(QLatin1Char(','));
    return cache()->loginResult;
}

QStringList SessionCache::permissionKeys() {
    return cache()->permissionKeys;
}

void SessionCache::replaceUserResult(const QString& data) {
    replaceRecord(cache()->userResult, data);
}

void SessionCache::replaceUserCodeResult(const QString& data) {
    replaceRecord(cache()->userCodeResult, data);
}

void SessionCache::replacePermissionResult(const QString& data) {
    replaceRecord(cache()->permissionResult, data);
}

void SessionCache::replaceTradeSearchFilter(const QString& data) {
    replaceRecord(cache()->tradeSearchFilter, data);
}

void SessionCache::replaceCashDeskResult(const QString& data) {
    replaceRecord(cache()->cashDeskResult, data);
}

void SessionCache::replaceMemberLevelList(const QString& data) {
    cache()->replaceMemberLevelList(jsonToQObjectList<MemberLevelData>(data));
}

QPointer<TradeData> SessionCache::replaceTradeData(const QString& data) {
    TradeData* trade = new TradeData;
    jsonToQObject(data, trade);
    cache()->replaceTradeData(trade);
    return cache()->tradeData;
}

QPointer<UserResult> SessionCache::userResult() {
    return cache()->userResult;
}
QPointer<UserResult> SessionCache::userCodeResult() {
    return cache()->userCodeResult;
}
QPointer<PermissionResult> SessionCache::permissionResult() {
    return cache()->permissionResult;
}
QPointer<TradeSearchFilter> SessionCache::tradeSearchFilter() {
    return cache()->tradeSearchFilter;
}
QPointer<CashDeskResult> SessionCache::cashDeskResult() {
    return cache()->cashDeskResult;
}
QList<QPointer<MemberLevelData>> SessionCache::memberLevelList() {
    return cache()->memberLevelList;
}
QPointer<TradeData> SessionCache::tradeData() {
    return cache()->tradeData;
}

QHash<qint64, bool> SessionCache::selectedCoupons() {
    return cache()->selectedCoupons;
}

void SessionCache::setSelectedCoupons(const QHash<qint64, bool>& coupons) {
    cache()->selectedCoupons = coupons;
}

QString SessionCache::payUuid() {
    return cache()->payUuid;
}

void SessionCache::setPayUuid(const QString& uuid) {
    cache()->payUuid = uuid;
}

bool SessionCache::isUseSocket() {
    const QPointer<SettingCheckout>& setting = cache()->settingCheckout;
    return setting && setting->isUseSocket();
}

bool SessionCache::isHandoverPrint() {
    const QPointer<SettingPrint>& setting = cache()->settingPrint;
    return setting && setting->isHandoverPrint();
}

void SessionCache::closeAll() {
    cache()->closeAll();
}
