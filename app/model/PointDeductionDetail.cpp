#include "PointDeductionDetail.h"

#include "NestedRecords.h"

PointDeductionDetail::PointDeductionDetail(QObject* parent) : QObject(parent) {}

void PointDeductionDetail::setPointList(const QVariantList& value) {
    m_pointList.set(this, value);
}

void PointDeductionDetail::bindPointList(const QJsonValue& value) {
    m_pointList.bind(this, value);
}
