#include "TradeData.h"

#include "MathUtil.h"
#include "NestedRecords.h"

#include <QStringList>

TradeData::TradeData(QObject* parent) : QObject(parent) {}

void TradeData::setRefundList(const QVariantList& value) {
    m_refundList.set(this, value);
}

void TradeData::bindRefundList(const QJsonValue& value) {
    m_refundList.bind(this, value);
}

void TradeData::setCustomForm(const QVariantList& value) {
    m_customForm.set(this, value);
}

void TradeData::bindCustomForm(const QJsonValue& value) {
    m_customForm.bind(this, value);
}

void TradeData::setConsumeCouponList(const QVariantList& value) {
    m_consumeCouponList.set(this, value);
}

void TradeData::bindConsumeCouponList(const QJsonValue& value) {
    m_consumeCouponList.bind(this, value);
}

void TradeData::setMemberInfo(const QVariantMap& value) {
    m_memberInfo.set(this, value);
}

void TradeData::bindMemberInfo(const QJsonValue& value) {
    m_memberInfo.bind(this, value);
}

void TradeData::setInvoicePrintData(const QVariantMap& value) {
    m_invoicePrintData.set(this, value);
}

void TradeData::bindInvoicePrintData(const QJsonValue& value) {
    m_invoicePrintData.bind(this, value);
}

void TradeData::setPointTicket(const QVariantMap& value) {
    m_pointTicket.set(this, value);
}

void TradeData::bindPointTicket(const QJsonValue& value) {
    m_pointTicket.bind(this, value);
}

double TradeData::totalDiscount() const {
    return m_cardCoupon + m_activityCoupon + m_memberCoupon + m_pointDeduction;
}

double TradeData::totalDiscountAmount() const {
    return m_incomeAmount + m_cardCoupon + m_activityCoupon + m_memberCoupon + m_pointDeduction;
}

QString TradeData::discountText() const {
    const struct {
        double amount;
        QString pattern;
    } discounts[] = {
        {m_memberCoupon, QStringLiteral("会员优惠%1元")},
        {m_activityCoupon, QStringLiteral("活动优惠%1元")},
        {m_cardCoupon, QStringLiteral("卡券优惠%1元")},
        {m_pointDeduction, QStringLiteral("积分抵扣%1元")},
    };
    QStringList parts;
    for (const auto& discount : discounts) {
        if (MathUtil::compare(discount.amount, 0))
            parts.append(discount.pattern.arg(MathUtil::toDecimalString(discount.amount, 2)));
    }
    return parts.join(QLatin1Char(','));
}
