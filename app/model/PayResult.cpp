#include "PayResult.h"

PayResult::PayResult(QObject* parent) : QObject(parent) {}

double PayResult::totalBeforeDiscount() const {
    return m_cardCoupon + m_amount + m_activityCoupon + m_memberCoupon + m_pointDeduction;
}
