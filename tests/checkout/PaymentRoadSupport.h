#pragma once

// Helpers of the tests that run the payment road in the assembled program (LoggedInFixture):
// scanning switched on, scanner bursts through the fake keyboard hook, the sandbox's switches,
// faults and trades, and the bodies of the requests it logged.

#include "../scanner/KeyScript.h"
#include "LoggedInFixture.h"

#include "model/settings/SettingScan.h"
#include "service/SettingHelper.h"

#include "platform/fake/FakeKeyboardHookSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace payment_road {

// Scanning on, every channel, as the scan page saves it (read at the next login). The delay input
// time is a minute: a burst pushed by a test thread that the machine stalls is still one burst
// (its Enter ends it), never typing given back after a silence.
inline bool enableScanning() {
    SettingScan scan;
    scan.setOpenScanMonitor(true);
    scan.setDelayTime(60000);
    return SettingHelper::save(&scan);
}

// Scanner bursts: the digits typed 3 ms apart, then Enter; each burst a minute after the last.
class Scanner {
public:
    explicit Scanner(LoggedInFixture& program) : m_program(program) {}
    void burst(const QString& scanned) {
        m_keyTime += 60000;
        for (const platform::KeyboardHookEvent& event :
             keyscript::parse(scanned + QLatin1Char('#'), m_keyTime))
            m_program.fakes().keyboard->push(event);
    }

private:
    LoggedInFixture& m_program;
    std::uint32_t m_keyTime = 1000;
};

// Merges scenario switches; false when the sandbox refused them.
inline bool scenario(SandboxProcess& sandbox, const QJsonObject& switches) {
    return sandbox.control(QStringLiteral("scenario"), switches).value(QStringLiteral("ok")).toBool();
}

// Adds a reply fault rule.
inline bool fault(SandboxProcess& sandbox, const QJsonObject& rule) {
    return sandbox.control(QStringLiteral("fault"), rule).value(QStringLiteral("ok")).toBool();
}

// The trades made since the last reset, oldest first.
inline QJsonArray trades(SandboxProcess& sandbox) {
    return sandbox.controlGet(QStringLiteral("trades")).value(QStringLiteral("trades")).toArray();
}

// The JSON body of a logged request.
inline QJsonObject bodyOf(const QJsonValue& entry) {
    const QJsonValue body = entry.toObject().value(QStringLiteral("body"));
    return body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

} // namespace payment_road
