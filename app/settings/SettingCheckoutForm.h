#pragma once

#include "SettingPageForm.h"

#include "model/settings/SettingCheckout.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "收款设置": how a scanned code becomes a payment, cash, the payment mode, the voice prompts and
// how long the success pop-ups stay (SettingCheckout). Its own copy is made anew on every show;
// a save reloads the shared copy in place, so the payment code sees the new values at once.
class SettingCheckoutForm : public SettingPageForm {
    Q_OBJECT
public:
    explicit SettingCheckoutForm(QWidget* parent = nullptr);

    // The page's own copy.
    QPointer<SettingCheckout> setting;

protected:
    void reload() override;
    BaseSetting* readControls() override;
    void updateShared() override;

private:
    QCheckBox* cbAutoCheckout = nullptr;
    QCheckBox* cbChooseOperator = nullptr;
    QCheckBox* cbUseCoupon = nullptr;
    QCheckBox* cbAutoCloseForm = nullptr;
    QCheckBox* cbClearAmount = nullptr;
    QCheckBox* cbOpenCash = nullptr;
    QComboBox* cbUseSocket = nullptr;
    QComboBox* cbCheckoutAudioType = nullptr;
    QComboBox* cbSelfConsumeAudioType = nullptr;
    QLineEdit* etCheckoutFormTime = nullptr;
    QLineEdit* etSelfConsumeSupendTime = nullptr;
};
