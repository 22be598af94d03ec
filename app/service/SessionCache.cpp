#include "SessionCache.h"

#include "JsonBinding.h"
#include "model/CashDeskResult.h"
#include "model/LoginResult.h"
#include "model/MemberLevelData.h"
#include "model/PermissionResult.h"
#include "model/TradeData.h"
#include "model/TradeSearchFilter.h"
#include "model/UserInfo.h"
#include "model/UserResult.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

// Interim store of the logged-in state, in place until the application's cache of the logged-in
// state takes over these functions. The token and proxy copies for request tasks are guarded by
// a mutex; everything else is GUI-thread only.
namespace {

struct Store {
    Store() {
        if (QCoreApplication* app = QCoreApplication::instance())
            owner.moveToThread(app->thread());
    }
    QObject owner; // parent of the stored records, on the GUI thread whoever asks first
    QPointer<LoginResult> loginResult;
    QPointer<UserResult> userResult;
    QPointer<UserResult> userCodeResult;
    QPointer<PermissionResult> permissionResult;
    QPointer<TradeSearchFilter> tradeSearchFilter;
    QPointer<CashDeskResult> cashDeskResult;
    QList<QPointer<MemberLevelData>> memberLevelList;
    QPointer<TradeData> tradeData;
    QStringList permissionKeys;
    QString payUuid;
    QHash<long, bool> selectedCoupons;

    QMutex contextMutex;
    RequestContext context;
};

Store& store() {
    static Store* instance = new Store; // lives until the process ends
    return *instance;
}

void publishContext() {
    Store& s = store();
    QMutexLocker lock(&s.contextMutex);
    s.context.accessToken = s.loginResult ? s.loginResult->accessToken().toLatin1() : QByteArray();
}

template <typename T> void replaceRecord(QPointer<T>& member, const QString& data, QObject* parent) {
    delete member.data();
    member = new T(parent);
    jsonToQObject(data, member);
}

} // namespace

RequestContext SessionCache::requestContext() {
    Store& s = store();
    QMutexLocker lock(&s.contextMutex);
    return s.context;
}

bool SessionCache::isLoggedIn() {
    return !store().loginResult.isNull();
}

QPointer<LoginResult> SessionCache::loginResult() {
    return store().loginResult;
}

QString SessionCache::refreshToken() {
    const QPointer<LoginResult>& login = store().loginResult;
    return login ? login->refreshToken() : QString();
}

bool SessionCache::applyRefreshedToken(const QString& accessToken, int expiresIn) {
    const QPointer<LoginResult>& login = store().loginResult;
    if (!login)
        return false;
    login->setAccessToken(accessToken);
    login->setAccessTokenExpiresIn(expiresIn);
    publishContext();
    return true;
}

QPointer<LoginResult> SessionCache::replaceLoginResult(const QString& data) {
    Store& s = store();
    replaceRecord(s.loginResult, data, &s.owner);
    const QPointer<UserInfo> user = s.loginResult->userInfoObject();
    s.permissionKeys = (user ? user->terminalPermission() : QString()).split(QLatin1Char(','));
    publishContext();
    return s.loginResult;
}

QStringList SessionCache::permissionKeys() {
    return store().permissionKeys;
}

void SessionCache::replaceUserResult(const QString& data) {
    replaceRecord(store().userResult, data, &store().owner);
}

void SessionCache::replaceUserCodeResult(const QString& data) {
    replaceRecord(store().userCodeResult, data, &store().owner);
}

void SessionCache::replacePermissionResult(const QString& data) {
    replaceRecord(store().permissionResult, data, &store().owner);
}

void SessionCache::replaceTradeSearchFilter(const QString& data) {
    replaceRecord(store().tradeSearchFilter, data, &store().owner);
}

void SessionCache::replaceCashDeskResult(const QString& data) {
    replaceRecord(store().cashDeskResult, data, &store().owner);
}

void SessionCache::replaceMemberLevelList(const QString& data) {
    Store& s = store();
    for (const QPointer<MemberLevelData>& level : s.memberLevelList)
        delete level.data();
    s.memberLevelList = jsonToQObjectList<MemberLevelData>(data);
}

QPointer<TradeData> SessionCache::replaceTradeData(const QString& data) {
    replaceRecord(store().tradeData, data, nullptr);
    return store().tradeData;
}

QPointer<UserResult> SessionCache::userResult() {
    return store().userResult;
}
QPointer<UserResult> SessionCache::userCodeResult() {
    return store().userCodeResult;
}
QPointer<PermissionResult> SessionCache::permissionResult() {
    return store().permissionResult;
}
QPointer<TradeSearchFilter> SessionCache::tradeSearchFilter() {
    return store().tradeSearchFilter;
}
QPointer<CashDeskResult> SessionCache::cashDeskResult() {
    return store().cashDeskResult;
}
QList<QPointer<MemberLevelData>> SessionCache::memberLevelList() {
    return store().memberLevelList;
}
QPointer<TradeData> SessionCache::tradeData() {
    return store().tradeData;
}

QHash<long, bool> SessionCache::selectedCoupons() {
    return store().selectedCoupons;
}

void SessionCache::setSelectedCoupons(const QHash<long, bool>& coupons) {
    store().selectedCoupons = coupons;
}

QString SessionCache::payUuid() {
    return store().payUuid;
}

void SessionCache::setPayUuid(const QString& uuid) {
    store().payUuid = uuid;
}

bool SessionCache::isUseSocket() {
    return false;
}

bool SessionCache::isHandoverPrint() {
    return false;
}

void SessionCache::closeAll() {
    Store& s = store();
    delete s.loginResult.data();
    delete s.userResult.data();
    delete s.userCodeResult.data();
    delete s.permissionResult.data();
    delete s.tradeSearchFilter.data();
    delete s.cashDeskResult.data();
    publishContext();
}
