#include "TradeData.h"

#include "MathUtil.h"
#include "NestedRecords.h"

#include <QStringList>

TradeData::TradeData(QObject* parent) : QObject(parent) {}

void TradeData::setRefundList(const QVariantList& value) {
    m_refundList = value;
    NestedRecords::rebuildChildren(this, m_refundListObjects, m_refundList);
}

void TradeData::setCustomForm(const QVariantList& value) {
    m_customForm = value;
    NestedRecords::rebuildChildren(this, m_customFormObjects, m_customForm);
}

void TradeData::setConsumeCouponList(const QVariantList& value) {
    m_consumeCouponList = value;
    NestedRecords::rebuildChildren(this, m_consumeCouponListObjects, m_consumeCouponList);
}

void TradeData::setMemberInfo(const QVariantMap& value) {
    m_memberInfo = value;
    NestedRecords::rebuildChild(this, m_memberInfoObject, m_memberInfo);
}

void TradeData::setInvoicePrintData(const QVariantMap& value) {
    m_invoicePrintData = value;
    NestedRecords::rebuildChild(this, m_invoicePrintDataObject, m_invoicePrintData);
}

void TradeData::setPointTicket(const QVariantMap& value) {
    m_pointTicket = value;
    NestedRecords::rebuildChild(this, m_pointTicketObject, m_pointTicket);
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
