#include "PointDeductionDetail.h"

#include "NestedRecords.h"

PointDeductionDetail::PointDeductionDetail(QObject* parent) : QObject(parent) {}

void PointDeductionDetail::setPointList(const QVariantList& value) {
    m_pointList = value;
    NestedRecords::rebuildChildren(this, m_pointListObjects, m_pointList);
}
