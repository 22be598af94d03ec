#pragma once

#include "PointData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// The points line of a member-checkout calculation.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class PointDeductionDetail : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList pointList READ pointList WRITE setPointList)

public:
    explicit PointDeductionDetail(QObject* parent = nullptr);

    QVariantList pointList() const { return m_pointList; }
    void setPointList(const QVariantList& value);
    QList<QPointer<PointData>> pointListObjects() const { return m_pointListObjects; }

private:
    QList<QPointer<PointData>> m_pointListObjects;
    QVariantList m_pointList;
};
