#pragma once

#include "MemberCouponDetailData.h"
#include "NestedRecords.h"
#include "PointDeductionDetail.h"
#include "ProductCoupon.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The discount breakdown of a member-checkout calculation, in yuan. Nested objects are kept as
// written, with a live child made from them on every write (NestedRecords); the children belong
// to this record.
class DiscountParams : public QObject {
    Q_OBJECT
    Q_PROPERTY(double incomeAmount READ incomeAmount WRITE setIncomeAmount)
    Q_PROPERTY(double memberCoupon READ memberCoupon WRITE setMemberCoupon)
    Q_PROPERTY(double cardCoupon READ cardCoupon WRITE setCardCoupon)
    Q_PROPERTY(double pointDeduction READ pointDeduction WRITE setPointDeduction)
    Q_PROPERTY(QVariantMap pointDeductionDetail READ pointDeductionDetail WRITE setPointDeductionDetail)
    Q_PROPERTY(QVariantMap memberCouponDetail READ memberCouponDetail WRITE setMemberCouponDetail)
    Q_PROPERTY(QVariantMap productCoupon READ productCoupon WRITE setProductCoupon)

public:
    explicit DiscountParams(QObject* parent = nullptr);

    // What the customer pays after every discount.
    double incomeAmount() const { return m_incomeAmount; }
    void setIncomeAmount(double value) { m_incomeAmount = value; }
    double memberCoupon() const { return m_memberCoupon; }
    void setMemberCoupon(double value) { m_memberCoupon = value; }
    double cardCoupon() const { return m_cardCoupon; }
    void setCardCoupon(double value) { m_cardCoupon = value; }
    double pointDeduction() const { return m_pointDeduction; }
    void setPointDeduction(double value) { m_pointDeduction = value; }

    QVariantMap pointDeductionDetail() const { return m_pointDeductionDetail.map(); }
    void setPointDeductionDetail(const QVariantMap& value);
    Q_INVOKABLE void bindPointDeductionDetail(const QJsonValue& value);
    QPointer<PointDeductionDetail> pointDeductionDetailObject() const {
        return m_pointDeductionDetail.object();
    }

    QVariantMap memberCouponDetail() const { return m_memberCouponDetail.map(); }
    void setMemberCouponDetail(const QVariantMap& value);
    Q_INVOKABLE void bindMemberCouponDetail(const QJsonValue& value);
    QPointer<MemberCouponDetailData> memberCouponDetailObject() const {
        return m_memberCouponDetail.object();
    }

    // The time-period discount.
    QVariantMap productCoupon() const { return m_productCoupon.map(); }
    void setProductCoupon(const QVariantMap& value);
    Q_INVOKABLE void bindProductCoupon(const QJsonValue& value);
    QPointer<ProductCoupon> productCouponObject() const { return m_productCoupon.object(); }

    // The time-period discount in yuan; 0 without one.
    double timeDiscount() const;
    // Points, card coupons, member discount and the time-period discount added up, with two
    // decimals ("3.75").
    QString totalDiscountText() const;

private:
    double m_incomeAmount = 0.0;
    double m_memberCoupon = 0.0;
    double m_cardCoupon = 0.0;
    double m_pointDeduction = 0.0;
    NestedRecords::ChildRecord<PointDeductionDetail> m_pointDeductionDetail;
    NestedRecords::ChildRecord<MemberCouponDetailData> m_memberCouponDetail;
    NestedRecords::ChildRecord<ProductCoupon> m_productCoupon;
};
