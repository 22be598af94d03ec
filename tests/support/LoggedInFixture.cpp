#include "LoggedInFixture.h"

#include "model/GlobalConst.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SocketAction.h"
#include "shell/InitLogic.h"

#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QtTest>

LoggedInFixture::LoggedInFixture(PlatformBackends backends)
    : m_backends(backends), m_sandbox(std::make_unique<SandboxProcess>()) {}

LoggedInFixture::~LoggedInFixture() {
    logOut();
}

bool LoggedInFixture::setUp() {
    if (!m_programDir.isValid()) {
        m_error = QStringLiteral("no temporary program folder");
        return false;
    }
    // An installed program has its voice clips: without them every announcement would fail to
    // open, and the player's error toast (at most one a second) would land in whichever test
    // happens to speak first after the last one.
    const QDir clips(QStringLiteral(PELTO_AUDIO_SOURCE_DIR));
    const QDir audio(m_programDir.filePath(QStringLiteral("audio")));
    if (!audio.mkpath(QStringLiteral("."))) {
        m_error = QStringLiteral("no audio folder in the program folder");
        return false;
    }
    for (const QString& name : clips.entryList({QStringLiteral("*.wav")}, QDir::Files)) {
        if (!QFile::copy(clips.filePath(name), audio.filePath(name))) {
            m_error = QStringLiteral("cannot copy the voice clip ") + name;
            return false;
        }
    }
    if (!m_sandbox->start()) {
        m_error = m_sandbox->errorString();
        return false;
    }
    const QByteArray baseUrl = m_baseUrlMaker ? m_baseUrlMaker(*m_sandbox) : m_sandbox->baseUrl();
    if (!GlobalConst::setServiceAddressesForTesting(baseUrl, m_sandbox->socketUrl())) {
        m_error = QStringLiteral("the service addresses were set before");
        return false;
    }
    initAppResources();
    m_fakes = assembleProgram(m_backends);
    return true;
}

void LoggedInFixture::settle() {
    for (int round = 0; round < 5; ++round) { // a callback may start the next request
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

bool LoggedInFixture::logIn(const QString& username, int timeoutMs) {
    int outcome = 0; // 1 logged in, -1 refused
    HttpAction::getInstance()->login(username, QStringLiteral("123456"), QStringLiteral("200"),
                                     [&outcome](bool ok) { outcome = ok ? 1 : -1; });
    const bool answered = QTest::qWaitFor([&outcome]() { return outcome != 0; }, timeoutMs);
    settle();
    return answered && outcome == 1 && CacheManage::getInstance()->loginResult;
}

bool LoggedInFixture::waitForSocketLogin(int timeoutMs) {
    return QTest::qWaitFor([]() { return SocketAction::getInstance()->isLogin; }, timeoutMs);
}

void LoggedInFixture::logOut() {
    if (CacheManage::getInstance()->loginResult)
        InitLogic::logout(true);
    settle();
}
