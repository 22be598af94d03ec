#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>

// The reply of a payment (the data member of a micropay answer), named as the service names its
// keys. The payment controller binds one from each answer; it lives for that call only, and the
// dialog copies what it keeps.
class PayResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId tradeId READ tradeId WRITE setTradeId)
    Q_PROPERTY(ServiceId memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(QString payType READ payType WRITE setPayType)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)
    Q_PROPERTY(QString memberStatusText READ memberStatusText WRITE setMemberStatusText)
    Q_PROPERTY(QString payStatus READ payStatus WRITE setPayStatus)
    Q_PROPERTY(QString payTypeText READ payTypeText WRITE setPayTypeText)
    Q_PROPERTY(double amount READ amount WRITE setAmount)
    Q_PROPERTY(double baseAmount READ baseAmount WRITE setBaseAmount)
    Q_PROPERTY(double remainPoint READ remainPoint WRITE setRemainPoint)
    Q_PROPERTY(double giftAmount READ giftAmount WRITE setGiftAmount)
    Q_PROPERTY(double memberCoupon READ memberCoupon WRITE setMemberCoupon)
    Q_PROPERTY(double pointDeduction READ pointDeduction WRITE setPointDeduction)
    Q_PROPERTY(double cardCoupon READ cardCoupon WRITE setCardCoupon)
    Q_PROPERTY(double activityCoupon READ activityCoupon WRITE setActivityCoupon)
    Q_PROPERTY(double remainAmount READ remainAmount WRITE setRemainAmount)
    Q_PROPERTY(double couponFee READ couponFee WRITE setCouponFee)
    Q_PROPERTY(double settlementTotalFee READ settlementTotalFee WRITE setSettlementTotalFee)
    Q_PROPERTY(double orderAmount READ orderAmount WRITE setOrderAmount)
    Q_PROPERTY(double originProductAmount READ originProductAmount WRITE setOriginProductAmount)

public:
    explicit PayResult(QObject* parent = nullptr);

    qint64 tradeId() const { return m_tradeId; }
    void setTradeId(qint64 value) { m_tradeId = value; }
    qint64 memberId() const { return m_memberId; }
    void setMemberId(qint64 value) { m_memberId = value; }
    QString payType() const { return m_payType; }
    void setPayType(const QString& value) { m_payType = value; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString& value) { m_nickname = value; }
    QString cellphone() const { return m_cellphone; }
    void setCellphone(const QString& value) { m_cellphone = value; }
    QString memberStatusText() const { return m_memberStatusText; }
    void setMemberStatusText(const QString& value) { m_memberStatusText = value; }
    QString payStatus() const { return m_payStatus; }
    void setPayStatus(const QString& value) { m_payStatus = value; }
    QString payTypeText() const { return m_payTypeText; }
    void setPayTypeText(const QString& value) { m_payTypeText = value; }
    double amount() const { return m_amount; }
    void setAmount(double value) { m_amount = value; }
    double baseAmount() const { return m_baseAmount; }
    void setBaseAmount(double value) { m_baseAmount = value; }
    double remainPoint() const { return m_remainPoint; }
    void setRemainPoint(double value) { m_remainPoint = value; }
    double giftAmount() const { return m_giftAmount; }
    void setGiftAmount(double value) { m_giftAmount = value; }
    double memberCoupon() const { return m_memberCoupon; }
    void setMemberCoupon(double value) { m_memberCoupon = value; }
    double pointDeduction() const { return m_pointDeduction; }
    void setPointDeduction(double value) { m_pointDeduction = value; }
    double cardCoupon() const { return m_cardCoupon; }
    void setCardCoupon(double value) { m_cardCoupon = value; }
    double activityCoupon() const { return m_activityCoupon; }
    void setActivityCoupon(double value) { m_activityCoupon = value; }
    double remainAmount() const { return m_remainAmount; }
    void setRemainAmount(double value) { m_remainAmount = value; }
    double couponFee() const { return m_couponFee; }
    void setCouponFee(double value) { m_couponFee = value; }
    double settlementTotalFee() const { return m_settlementTotalFee; }
    void setSettlementTotalFee(double value) { m_settlementTotalFee = value; }
    double orderAmount() const { return m_orderAmount; }
    void setOrderAmount(double value) { m_orderAmount = value; }
    double originProductAmount() const { return m_originProductAmount; }
    void setOriginProductAmount(double value) { m_originProductAmount = value; }

    // The amount before the discounts: cardCoupon + amount + activityCoupon + memberCoupon +
    // pointDeduction, added in that order.
    double totalBeforeDiscount() const;

private:
    qint64 m_tradeId = 0;
    qint64 m_memberId = 0;
    QString m_payType;
    QString m_nickname;
    QString m_cellphone;
    QString m_memberStatusText;
    QString m_payStatus;
    QString m_payTypeText;
    double m_amount = 0;
    double m_baseAmount = 0;
    double m_remainPoint = 0;
    double m_giftAmount = 0;
    double m_memberCoupon = 0;
    double m_pointDeduction = 0;
    double m_cardCoupon = 0;
    double m_activityCoupon = 0;
    double m_remainAmount = 0;
    double m_couponFee = 0;
    double m_settlementTotalFee = 0;
    double m_orderAmount = 0;
    double m_originProductAmount = 0;
};
