#pragma once

#include "ShiftSurroundings.h"

#include "platform/Desktop.h"

#include <cstdint>
#include <memory>

class PtyPair;
class ReceiptPrinterListener;
class ReplayRecorder;

// The shift's surroundings on the in-memory platform fakes (see FakeShiftSurroundings.cpp).
class FakeShiftSurroundings : public ShiftSurroundings {
public:
    FakeShiftSurroundings();
    ~FakeShiftSurroundings() override;

    PlatformBackends backends() const override { return PlatformBackends::Fakes; }
    bool setUp(LoggedInFixture& program, QString* error) override;
    void setCapture(SettingIdentify* identify) override;
    QVariantMap printer() const override;
    void bringPosToFront(QStringList* problems) override;
    void posShows(const QString& amount, QStringList* problems) override;
    void scan(const QString& code) override;
    void pressHotKey(int virtualKey) override;
    void clearPosKeys() override;
    QList<int> posKeys() override;
    QList<int> replayedKeys() override;
    QString posTendered() override;
    QList<QByteArray> takeReceipts(int atLeast, int timeoutMs) override;
    QStringList leftRunning() const override;

private:
    PlatformFakes m_fakes;
    std::unique_ptr<ReceiptPrinterListener> m_printer;
    std::unique_ptr<ReplayRecorder> m_replay; // the keys the auto checkout sends
    std::unique_ptr<PtyPair> m_pos;           // the POS writes its display lines into the master
    std::unique_ptr<PtyPair> m_display;       // the real display reads the relay's bytes at the master
    platform::WindowHandle m_posWindow = 0;
    std::uint32_t m_keyTime = 1000;
};
