#pragma once

#include "CurlHelper.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class CashDeskResult;
class LoginResult;
class MemberLevelData;
class PermissionResult;
class TradeData;
class TradeSearchFilter;
class UserResult;

// What a request task needs of the logged-in state, copied when the task is made: the task on
// the pool thread never reads objects that the GUI thread may replace or delete meanwhile.
struct TaskContext {
    quint64 session = 0;    // the login the task belongs to (CacheManage::session)
    QByteArray accessToken; // Latin-1; empty when nobody is logged in
    CurlProxy proxy;        // the saved proxy as the POST uses it
};

// The request layer's way into the cache of the logged-in state (CacheManage). taskContext() may
// be called from any thread; everything else runs on the GUI thread. Records stored here are owned
// by the cache; a stored record replaces (and deletes) its predecessor.
class SessionCache {
public:
    SessionCache() = delete;

    static TaskContext taskContext();

    static bool isLoggedIn();
    // The number of the current login (it changes at every login and logout). GUI thread.
    static quint64 session();
    // The access token of the current login, Latin-1; empty without one. GUI thread.
    static QByteArray accessToken();
    static QPointer<LoginResult> loginResult();
    static QString refreshToken();
    // Writes a refreshed access token and its lifetime into the current login; false without one.
    static bool applyRefreshedToken(const QString& accessToken, int expiresIn);
    // Replaces the login result by a new one filled from the login reply's data and sets the
    // permission keys from its staff member; returns the new result.
    static QPointer<LoginResult> replaceLoginResult(const QString& data);
    static QStringList permissionKeys();

    // Each replaces its record with a new one filled from data (kept until logout).
    static void replaceUserResult(const QString& data);
    static void replaceUserCodeResult(const QString& data);
    static void replacePermissionResult(const QString& data);
    static void replaceTradeSearchFilter(const QString& data);
    static void replaceCashDeskResult(const QString& data);
    static void replaceMemberLevelList(const QString& data);
    // The trade of the detail window: the old one is deleted; the new one is owned by the cache.
    static QPointer<TradeData> replaceTradeData(const QString& data);

    static QPointer<UserResult> userResult();
    static QPointer<UserResult> userCodeResult();
    static QPointer<PermissionResult> permissionResult();
    static QPointer<TradeSearchFilter> tradeSearchFilter();
    static QPointer<CashDeskResult> cashDeskResult();
    static QList<QPointer<MemberLevelData>> memberLevelList();
    static QPointer<TradeData> tradeData();

    // The coupons picked at member checkout (coupon card relation id to picked).
    static QHash<qint64, bool> selectedCoupons();
    static void setSelectedCoupons(const QHash<qint64, bool>& coupons);

    static QString payUuid();
    static void setPayUuid(const QString& uuid);

    // The checkout setting isUseSocket and the print setting isHandoverPrint; false while the
    // settings are not loaded.
    static bool isUseSocket();
    static bool isHandoverPrint();

    // The logout's clean-up of the login objects (the request layer's own tests; the program
    // logs out through the application core, which clears the cache itself).
    static void closeAll();
};
