#pragma once

#include "ShiftSurroundings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

class WinePrinterQueue;

// The shift's surroundings on Windows' own backends (see NativeShiftSurroundings.cpp).
class NativeShiftSurroundings : public ShiftSurroundings {
public:
    NativeShiftSurroundings();
    ~NativeShiftSurroundings() override;

    PlatformBackends backends() const override { return PlatformBackends::Native; }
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
    struct Key {
        int virtualKey;
        bool synthetic; // sent by the program (its marker in the extra information)
    };
    // The keys the POS logged since clearPosKeys.
    QList<Key> keysSinceClear() const;

    QTemporaryDir m_folder; // under Z:\tmp: the spooler's command writes the jobs there
    QString m_jobsFolder;
    QString m_keysLog;
    std::unique_ptr<WinePrinterQueue> m_queue;
    QProcess m_pos;
    quintptr m_posWindow = 0;
    quintptr m_totalControl = 0;
    int m_keysSeen = 0; // lines of the key log before the last clearPosKeys
};
