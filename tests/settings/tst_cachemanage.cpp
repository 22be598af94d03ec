#include "TempProgramDir.h"
#include "service/CacheManage.h"
#include "service/SettingHelper.h"

#include <QScopedPointer>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// What f gives when run on a thread of its own.
template <typename F> auto onOtherThread(F f) -> decltype(f()) {
    decltype(f()) result;
    std::thread thread([&] { result = f(); });
    thread.join();
    return result;
}

} // namespace

class TestCacheManage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneInstanceFromTwoThreads();
    void closeAllLeavesNoLoginObject();
    void replacingDeletesTheOldObjects();
    void requestContextIsACopy();
    void requestContextReadOnAnotherThreadWhileTheLoginChanges();
    void autoCheckoutScriptOutlivesTheSharedSetting();

private:
    LoginResult* newLogin(const QString& token) {
        auto* result = new LoginResult;
        result->setAccessToken(token);
        result->setRefreshToken(token + "-refresh");
        return result;
    }
    QScopedPointer<TempProgramDir> m_dir;
};

void TestCacheManage::init() {
    m_dir.reset(new TempProgramDir);
    CacheManage* cache = CacheManage::getInstance();
    cache->closeAll();
    cache->curlProxy.clear();
    cache->curlProxyUserPwd.clear();
    cache->settingProxy.setIsOpen(false);
}

void TestCacheManage::cleanup() {
    CacheManage::getInstance()->closeAll();
    m_dir.reset();
}

void TestCacheManage::oneInstanceFromTwoThreads() {
    // The process's instance may exist already; the race is on its creation, so the test only
    // checks that every thread sees the one object living in the application's thread.
    std::atomic<bool> go{false};
    CacheManage* seen[2] = {nullptr, nullptr};
    std::thread a([&] {
        while (!go) {
        }
        seen[0] = CacheManage::getInstance();
    });
    std::thread b([&] {
        while (!go) {
        }
        seen[1] = CacheManage::getInstance();
    });
    go = true;
    a.join();
    b.join();
    QVERIFY(seen[0]);
    QCOMPARE(seen[0], seen[1]);
    QCOMPARE(seen[0], CacheManage::getInstance());
    QCOMPARE(seen[0]->thread(), QCoreApplication::instance()->thread());
}

void TestCacheManage::closeAllLeavesNoLoginObject() {
    CacheManage* cache = CacheManage::getInstance();
    cache->replaceLoginResult(newLogin("token-1"));
    cache->loginResult->setUserInfo({{"realname", "A"}});
    cache->userResult = new UserResult(cache);
    cache->userCodeResult = new UserResult(cache);
    cache->permissionResult = new PermissionResult(cache);
    cache->tradeSearchFilter = new TradeSearchFilter(cache);
    cache->cashDeskResult = new CashDeskResult(cache);
    cache->replaceTradeData(new TradeData);
    cache->replaceMemberLevelList({new MemberLevelData, new MemberLevelData});
    SettleRecordData handover; // owned by the record list, not by the cache
    cache->handoverRecord = &handover;
    cache->permissionKeys = QStringList{"cashier", "", "refund"};
    cache->payUuid = "uuid-1";
    std::unique_ptr<SettingCheckout> checkout(new SettingCheckout);
    cache->settingCheckout = checkout.get();

    const QList<QPointer<QObject>> sessionObjects{cache->loginResult.data(),
                                                  cache->loginResult->userInfoObject().data(),
                                                  cache->userResult.data(),
                                                  cache->userCodeResult.data(),
                                                  cache->permissionResult.data(),
                                                  cache->tradeSearchFilter.data(),
                                                  cache->cashDeskResult.data(),
                                                  cache->tradeData.data(),
                                                  cache->memberLevelList.at(0).data(),
                                                  cache->memberLevelList.at(1).data()};
    QCOMPARE(cache->requestContext().accessToken, QString("token-1"));

    cache->closeAll();
    for (const QPointer<QObject>& object : sessionObjects)
        QVERIFY(object.isNull());
    QVERIFY(cache->loginResult.isNull() && cache->userResult.isNull() && cache->cashDeskResult.isNull());
    QVERIFY(cache->memberLevelList.isEmpty());
    QVERIFY(cache->handoverRecord.isNull());
    QVERIFY(cache->requestContext().accessToken.isEmpty());
    // What is not the session's stays.
    QCOMPARE(cache->settingCheckout.data(), checkout.get());
    QCOMPARE(cache->permissionKeys, (QStringList{"cashier", "", "refund"}));
    QCOMPARE(cache->payUuid, QString("uuid-1"));
    QCOMPARE(handover.objectName(), QString()); // still alive
    cache->settingCheckout.clear();
}

void TestCacheManage::replacingDeletesTheOldObjects() {
    CacheManage* cache = CacheManage::getInstance();
    cache->replaceLoginResult(newLogin("first"));
    const QPointer<LoginResult> first = cache->loginResult;
    cache->replaceLoginResult(newLogin("second"));
    QVERIFY(first.isNull());
    QCOMPARE(cache->loginResult->parent(), cache);
    QCOMPARE(cache->loginResult->accessToken(), QString("second"));

    cache->replaceTradeData(new TradeData);
    const QPointer<TradeData> firstTrade = cache->tradeData;
    cache->replaceTradeData(new TradeData);
    QVERIFY(firstTrade.isNull() && cache->tradeData);

    const QPointer<MemberLevelData> oldLevel = new MemberLevelData;
    cache->replaceMemberLevelList({oldLevel});
    cache->replaceMemberLevelList({new MemberLevelData});
    QVERIFY(oldLevel.isNull());
    QCOMPARE(cache->memberLevelList.size(), 1);
}

void TestCacheManage::requestContextIsACopy() {
    CacheManage* cache = CacheManage::getInstance();
    cache->replaceLoginResult(newLogin("abc"));
    cache->settingProxy.setIsOpen(true);
    cache->settingProxy.setUserName("u");
    cache->curlProxy = "10.0.0.1:1080";
    cache->curlProxyUserPwd = "u:p";
    const RequestContext context = cache->requestContext();
    QCOMPARE(context.accessToken, QString("abc"));
    QCOMPARE(context.refreshToken, QString("abc-refresh"));
    QVERIFY(context.proxyOpen);
    QCOMPARE(context.proxyUserName, QString("u"));
    QCOMPARE(context.curlProxy, std::string("10.0.0.1:1080"));
    QCOMPARE(context.curlProxyUserPwd, std::string("u:p"));

    cache->closeAll();
    QCOMPARE(context.accessToken, QString("abc")); // the task's copy is its own

    // Another thread gets the copy last made on the GUI thread.
    cache->replaceLoginResult(newLogin("def"));
    cache->curlProxy = "10.0.0.2:1080"; // changed directly, not yet published
    RequestContext fromPool = onOtherThread([cache] { return cache->requestContext(); });
    QCOMPARE(fromPool.accessToken, QString("def"));
    QCOMPARE(fromPool.curlProxy, std::string("10.0.0.1:1080"));
    cache->publishRequestContext();
    fromPool = onOtherThread([cache] { return cache->requestContext(); });
    QCOMPARE(fromPool.curlProxy, std::string("10.0.0.2:1080"));
}

void TestCacheManage::requestContextReadOnAnotherThreadWhileTheLoginChanges() {
    CacheManage* cache = CacheManage::getInstance();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const RequestContext context = cache->requestContext();
            if (!context.accessToken.isEmpty() && context.refreshToken != context.accessToken + "-refresh")
                ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        cache->replaceLoginResult(newLogin(QString("token-%1").arg(i)));
        if (i % 7 == 0)
            cache->closeAll();
    }
    stop = true;
    reader.join();
    QCOMPARE(torn.load(), 0);
}

void TestCacheManage::autoCheckoutScriptOutlivesTheSharedSetting() {
    CacheManage* cache = CacheManage::getInstance();
    QVERIFY(!cache->autoCheckoutScript(SettingAutoCheckout::TenderWx).valid);

    cache->settingAutoCheckout = new SettingAutoCheckout;
    cache->settingAutoCheckout->ensureData();
    cache->settingAutoCheckout->setShieldKeyboard(false);
    const QPointer<StepData> step = cache->settingAutoCheckout->cashDataObject()->steps().at(0);
    step->setLiveStepType(StepData::StepKey);
    step->hotkey()->setNativeKey(13);
    const AutoCheckoutScript script = cache->autoCheckoutScript(SettingAutoCheckout::TenderCash);

    // A settings page replaces the shared object while the replay runs.
    delete cache->settingAutoCheckout.data();
    QVERIFY(cache->settingAutoCheckout.isNull());
    const AutoCheckoutScript copy = onOtherThread([script] { return script; });
    QVERIFY(copy.valid);
    QVERIFY(!copy.shieldKeyboard);
    QCOMPARE(copy.steps.size(), 10);
    QCOMPARE(copy.steps.at(0).stepType, 1);
    QCOMPARE(copy.steps.at(0).nativeKey, 13);
}

QTEST_GUILESS_MAIN(TestCacheManage)
#include "tst_cachemanage.moc"
