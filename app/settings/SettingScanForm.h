#pragma once

#include "SettingPageForm.h"

#include "model/settings/SettingScan.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;

// "扫码设置": whether scanned payment codes are collected, the anti-interference mode, the time
// that tells a scanner burst from typing (1 to 1000 ms) and the payment kinds recognised
// (SettingScan), with the merchant agreement and the disclaimer. There is no shared copy: after a
// save the scanner's owner (InitLogic::initScanner, reached through CoreLinks) reloads the file and
// arms, re-arms or removes the keyboard hook.
class SettingScanForm : public SettingPageForm {
    Q_OBJECT
public:
    explicit SettingScanForm(QWidget* parent = nullptr);

    static const QString DELAY_RANGE_TEXT; // "扫码识别时间范围为1-1000毫秒"
    static constexpr int MIN_DELAY_MS = 1;
    static constexpr int MAX_DELAY_MS = 1000;

    // The page's own copy: made on the first show, reloaded on every show.
    QPointer<SettingScan> setting;

protected:
    void reload() override;
    BaseSetting* readControls() override;
    void applySaved() override;

private:
    QCheckBox* cbOpenScanMonitor = nullptr;
    QCheckBox* cbAlwaysOnline = nullptr;
    QLineEdit* etDelayTime = nullptr;
    QCheckBox* cbWxPay = nullptr;
    QCheckBox* cbAliPay = nullptr;
    QCheckBox* cbUnionPay = nullptr;
    QCheckBox* cbMemberPay = nullptr;
};
