#include "CacheManage.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace {

QAtomicPointer<CacheManage> g_instance;
QMutex g_instanceMutex;

template <typename T> void deleteIfAlive(QPointer<T>& pointer) {
    delete pointer.data();
    pointer.clear();
}

} // namespace

CacheManage* CacheManage::getInstance() {
    CacheManage* instance = g_instance.loadAcquire();
    if (instance)
        return instance;
    QMutexLocker lock(&g_instanceMutex);
    instance = g_instance.loadAcquire();
    if (!instance) {
        instance = new CacheManage;
        // Login objects become its Qt children on the GUI thread, so it lives there.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            instance->settingProxy.moveToThread(app->thread());
            instance->moveToThread(app->thread());
        }
        g_instance.storeRelease(instance);
    }
    return instance;
}

CacheManage::CacheManage() : QObject(nullptr) {}

CacheManage::~CacheManage() {
    g_instance.testAndSetOrdered(this, nullptr);
    deleteMemberLevels();
}

void CacheManage::closeAll() {
    deleteIfAlive(loginResult);
    deleteIfAlive(userResult);
    deleteIfAlive(userCodeResult);
    deleteIfAlive(permissionResult);
    deleteIfAlive(tradeSearchFilter);
    deleteIfAlive(cashDeskResult);
    deleteIfAlive(tradeData);
    deleteMemberLevels();
    handoverRecord.clear();
    startSession();
}

void CacheManage::replaceLoginResult(LoginResult* result) {
    if (loginResult == result) {
        publishRequestContext();
        return;
    }
    deleteIfAlive(loginResult);
    if (result)
        result->setParent(this);
    loginResult = result;
    startSession();
}

void CacheManage::startSession() {
    ++m_session;
    publishRequestContext();
    emit sessionChanged(m_session);
}

void CacheManage::replaceTradeData(TradeData* result) {
    if (tradeData == result)
        return;
    deleteIfAlive(tradeData);
    tradeData = result;
}

void CacheManage::replaceMemberLevelList(const QList<QPointer<MemberLevelData>>& levels) {
    QList<QPointer<MemberLevelData>> previous = memberLevelList;
    memberLevelList = levels;
    for (QPointer<MemberLevelData>& level : previous) {
        if (level && !levels.contains(level))
            delete level.data();
    }
}

void CacheManage::deleteMemberLevels() {
    for (QPointer<MemberLevelData>& level : memberLevelList)
        delete level.data();
    memberLevelList.clear();
}

RequestContext CacheManage::liveContext() const {
    RequestContext context;
    context.session = m_session;
    if (loginResult) {
        context.accessToken = loginResult->accessToken();
        context.refreshToken = loginResult->refreshToken();
    }
    context.proxyOpen = settingProxy.isOpen();
    context.proxyUserName = settingProxy.userName();
    context.curlProxy = curlProxy;
    context.curlProxyUserPwd = curlProxyUserPwd;
    return context;
}

RequestContext CacheManage::requestContext() {
    if (QThread::currentThread() == thread()) {
        RequestContext fresh = liveContext();
        QMutexLocker lock(&m_contextMutex);
        m_context = fresh;
        return fresh;
    }
    QMutexLocker lock(&m_contextMutex);
    return m_context;
}

void CacheManage::publishRequestContext() {
    if (QThread::currentThread() == thread())
        requestContext();
}

AutoCheckoutScript CacheManage::autoCheckoutScript(int tender) const {
    if (!settingAutoCheckout)
        return AutoCheckoutScript();
    return settingAutoCheckout->scriptSnapshot(tender);
}
