#pragma once

#include "NestedRecords.h"
#include "PointData.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// The points line of a member-checkout calculation.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class PointDeductionDetail : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList pointList READ pointList WRITE setPointList)

public:
    explicit PointDeductionDetail(QObject* parent = nullptr);

    QVariantList pointList() const { return m_pointList.list(); }
    void setPointList(const QVariantList& value);
    Q_INVOKABLE void bindPointList(const QJsonValue& value);
    QList<QPointer<PointData>> pointListObjects() const { return m_pointList.objects(); }

private:
    NestedRecords::ChildList<PointData> m_pointList;
};
