#pragma once

#include "BaseSetting.h"

// How payments are collected: section [SettingCheckout].
class SettingCheckout : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(bool isOpenCash READ isOpenCash WRITE setIsOpenCash)
    Q_PROPERTY(bool isAutoCheckout READ isAutoCheckout WRITE setIsAutoCheckout)
    Q_PROPERTY(bool isChooseOperator READ isChooseOperator WRITE setIsChooseOperator)
    Q_PROPERTY(bool isClearAmount READ isClearAmount WRITE setIsClearAmount)
    Q_PROPERTY(bool isAutoCloseForm READ isAutoCloseForm WRITE setIsAutoCloseForm)
    Q_PROPERTY(bool isUseSocket READ isUseSocket WRITE setIsUseSocket)
    Q_PROPERTY(bool isPrintTradeCoupon READ isPrintTradeCoupon WRITE setIsPrintTradeCoupon)
    Q_PROPERTY(bool isUseCouponCard READ isUseCouponCard WRITE setIsUseCouponCard)
    Q_PROPERTY(int checkoutAudioType READ checkoutAudioType WRITE setCheckoutAudioType)
    Q_PROPERTY(int selfConsumeAudioType READ selfConsumeAudioType WRITE setSelfConsumeAudioType)
    Q_PROPERTY(int checkoutFormTime READ checkoutFormTime WRITE setCheckoutFormTime)
    Q_PROPERTY(int selfConsumeSupendTime READ selfConsumeSupendTime WRITE setSelfConsumeSupendTime)

public:
    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingCheckout(QObject* parent = nullptr);

    // Cash payment is offered at checkout.
    bool isOpenCash() const { return m_isOpenCash; }
    void setIsOpenCash(bool value) { m_isOpenCash = value; }
    // A scanned payment code is paid at once.
    bool isAutoCheckout() const { return m_isAutoCheckout; }
    void setIsAutoCheckout(bool value) { m_isAutoCheckout = value; }
    // The cashier picks the operating staff member before each payment.
    bool isChooseOperator() const { return m_isChooseOperator; }
    void setIsChooseOperator(bool value) { m_isChooseOperator = value; }
    // Closing the checkout page clears the typed amount.
    bool isClearAmount() const { return m_isClearAmount; }
    void setIsClearAmount(bool value) { m_isClearAmount = value; }
    // The checkout page closes itself after a successful payment.
    bool isAutoCloseForm() const { return m_isAutoCloseForm; }
    void setIsAutoCloseForm(bool value) { m_isAutoCloseForm = value; }
    // A payment is first sent over the websocket.
    bool isUseSocket() const { return m_isUseSocket; }
    void setIsUseSocket(bool value) { m_isUseSocket = value; }
    // A pushed notice prints one coupon write-off receipt per consumed coupon.
    bool isPrintTradeCoupon() const { return m_isPrintTradeCoupon; }
    void setIsPrintTradeCoupon(bool value) { m_isPrintTradeCoupon = value; }
    // Member checkout applies the member's coupons.
    bool isUseCouponCard() const { return m_isUseCouponCard; }
    void setIsUseCouponCard(bool value) { m_isUseCouponCard = value; }
    // Voice after a checkout or recharge at this desk: 0 amount received, 1 order amount, 2 order
    // amount and discount, 3 only the success words, 4 none.
    int checkoutAudioType() const { return m_checkoutAudioType; }
    void setCheckoutAudioType(int value) { m_checkoutAudioType = value; }
    // The same for pushed notices of self-service payments.
    int selfConsumeAudioType() const { return m_selfConsumeAudioType; }
    void setSelfConsumeAudioType(int value) { m_selfConsumeAudioType = value; }
    // Seconds the payment result dialog stays open after a success; below 1 it closes at once.
    int checkoutFormTime() const { return m_checkoutFormTime; }
    void setCheckoutFormTime(int value) { m_checkoutFormTime = value; }
    // Seconds the notice of a pushed self-service payment stays; 0 or less shows none.
    int selfConsumeSupendTime() const { return m_selfConsumeSupendTime; }
    void setSelfConsumeSupendTime(int value) { m_selfConsumeSupendTime = value; }

    void syncProperties() override {}

private:
    bool m_isOpenCash = true;
    bool m_isAutoCheckout = true;
    bool m_isChooseOperator = false;
    bool m_isClearAmount = false;
    bool m_isAutoCloseForm = false;
    bool m_isUseSocket = true;
    bool m_isPrintTradeCoupon = false;
    bool m_isUseCouponCard = true;
    int m_checkoutAudioType = 0;
    int m_selfConsumeAudioType = 0;
    int m_checkoutFormTime = 3;
    int m_selfConsumeSupendTime = 5;
};
