#include "DiscountParams.h"

#include "MathUtil.h"

DiscountParams::DiscountParams(QObject* parent) : QObject(parent) {}

void DiscountParams::setPointDeductionDetail(const QVariantMap& value) {
    m_pointDeductionDetail.set(this, value);
}

void DiscountParams::bindPointDeductionDetail(const QJsonValue& value) {
    m_pointDeductionDetail.bind(this, value);
}

void DiscountParams::setMemberCouponDetail(const QVariantMap& value) {
    m_memberCouponDetail.set(this, value);
}

void DiscountParams::bindMemberCouponDetail(const QJsonValue& value) {
    m_memberCouponDetail.bind(this, value);
}

void DiscountParams::setProductCoupon(const QVariantMap& value) {
    m_productCoupon.set(this, value);
}

void DiscountParams::bindProductCoupon(const QJsonValue& value) {
    m_productCoupon.bind(this, value);
}

double DiscountParams::timeDiscount() const {
    const QPointer<ProductCoupon> product = productCouponObject();
    return product ? product->coupon() : 0.0;
}

QString DiscountParams::totalDiscountText() const {
    const double total = ((m_pointDeduction + m_cardCoupon) + m_memberCoupon) + timeDiscount();
    return MathUtil::toDecimalString(total, 2);
}
