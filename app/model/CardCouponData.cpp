#include "CardCouponData.h"

#include "NestedRecords.h"

CardCouponData::CardCouponData(QObject* parent) : QObject(parent) {}

void CardCouponData::setReason(const QVariantList& value) {
    m_reason = value;
    m_reasonTexts = NestedRecords::variantListToStringList(m_reason);
}
