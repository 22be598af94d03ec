#pragma once

#include "model/CashDeskResult.h"
#include "model/LoginResult.h"
#include "model/MemberLevelData.h"
#include "model/PermissionResult.h"
#include "model/ServiceId.h"
#include "model/SettleRecordData.h"
#include "model/TradeData.h"
#include "model/TradeSearchFilter.h"
#include "model/UserResult.h"
#include "model/settings/AutoCheckoutScript.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/SettingCheckout.h"
#include "model/settings/SettingIdentify.h"
#include "model/settings/SettingPrint.h"
#include "model/settings/SettingProxy.h"
#include "model/settings/SettingSystem.h"
#include "model/settings/SettingTemplate.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <string>

// What a request task needs of the logged-in state, copied when the task is made: the task reads
// only this copy, never the live objects that the GUI thread may replace or delete meanwhile.
struct RequestContext {
    // The login the request belongs to: a new number at every login and every logout.
    quint64 session = 0;
    QString accessToken; // empty while nobody is logged in
    QString refreshToken;
    bool proxyOpen = false;
    QString proxyUserName;
    std::string curlProxy;        // "host:port" of the saved proxy
    std::string curlProxyUserPwd; // "user:password" of the saved proxy
};

// What the program knows while it runs: the login and what was fetched with it, the shared
// settings objects, the proxy, the trade and handover record on show, the payment in progress,
// the handled payment notices and the coupons picked at member checkout. Nothing here is saved.
//
// The members are public and belong to the GUI thread: only the GUI thread reads or writes them.
// Work on other threads gets copies made on the GUI thread when the work is created:
// requestContext() for request tasks, autoCheckoutScript() for the auto-checkout replay.
//
// A user is logged in exactly while loginResult points to a live object.
class CacheManage : public QObject {
    Q_OBJECT

public:
    // The single instance, made on the first call from any thread (made once even when two
    // threads ask at the same moment) and living in the application's thread.
    static CacheManage* getInstance();

    ~CacheManage() override;

    // The logout's clean-up: deletes the objects of the session that this cache owns (the login
    // result, both staff lists, the permission definitions, the trade filter, the desk codes, the
    // trade on show and the member levels) and forgets the handover record on show; their guarded
    // pointers read null afterwards. The settings objects, the proxy, the payment identifier, the
    // notice table, the permission keys and the coupon selection stay. The copy that request tasks
    // get has no token any more.
    void closeAll();

    // A new login: deletes the previous login result, adopts result (as a Qt child of this cache)
    // and makes its tokens the ones request tasks get.
    void replaceLoginResult(LoginResult* result);
    // The trade of a newly opened detail page: deletes the previous one and keeps result (no Qt
    // parent; this cache deletes it when it is replaced or at logout).
    void replaceTradeData(TradeData* result);
    // A new member-level list: deletes the objects of the previous list that are still alive.
    void replaceMemberLevelList(const QList<QPointer<MemberLevelData>>& levels);

    // A copy of the token and the proxy for a request task. On the GUI thread: made from the live
    // members now, and kept as the copy other threads get. On another thread: the copy last made
    // on the GUI thread. Safe from any thread.
    RequestContext requestContext();
    // Refreshes the copy that other threads get; the GUI thread calls it after changing the token
    // or the proxy strings directly.
    void publishRequestContext();

    // The number of the current login; it changes at every login and every logout (closeAll),
    // and stays the same while a refresh replaces the access token. GUI thread.
    quint64 session() const { return m_session; }

    // A copy of a tender's auto-checkout script (SettingAutoCheckout::Tender), with the keyboard
    // switch the replay needs, for the replay on a pool thread. GUI thread. Not valid when there is no
    // shared auto-checkout setting or no script for the tender.
    AutoCheckoutScript autoCheckoutScript(int tender) const;

    QPointer<SettingCheckout> settingCheckout;
    QPointer<SettingPrint> settingPrint;
    QPointer<SettingTemplate> settingTemplate;
    QPointer<SettingSystem> settingSystem;
    QPointer<SettingAutoCheckout> settingAutoCheckout;
    QPointer<SettingIdentify> settingIdentify;
    SettingProxy settingProxy;
    std::string curlProxy;
    std::string curlProxyUserPwd;
    QPointer<LoginResult> loginResult;
    QPointer<UserResult> userResult;
    QPointer<UserResult> userCodeResult;
    QPointer<PermissionResult> permissionResult;
    QPointer<TradeSearchFilter> tradeSearchFilter;
    QPointer<CashDeskResult> cashDeskResult;
    QPointer<TradeData> tradeData;
    QList<QPointer<MemberLevelData>> memberLevelList;
    QPointer<SettleRecordData> handoverRecord;
    QString payUuid;
    QHash<qint64, qint64> broadcastTimes;
    QStringList permissionKeys;
    QHash<qint64, bool> selectedCoupons;

signals:
    // The login ended or another began: requests made under the old one belong to nobody now.
    void sessionChanged(quint64 session);

private:
    CacheManage();
    void startSession();
    RequestContext liveContext() const;
    void deleteMemberLevels();

    mutable QMutex m_contextMutex;
    RequestContext m_context;
    quint64 m_session = 0;
};

// The caches key ids on the type that has 64 bits on every platform (model/ServiceId.h).
static_assert(isIdType<decltype(CacheManage::broadcastTimes)::key_type>, "notice ids are qint64");
static_assert(isIdType<decltype(CacheManage::selectedCoupons)::key_type>, "coupon card ids are qint64");
