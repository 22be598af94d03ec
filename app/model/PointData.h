#pragma once

#include <QObject>
#include <QString>

// One points option.
class PointData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int spentPoint READ spentPoint WRITE setSpentPoint)
    Q_PROPERTY(double pointDeduction READ pointDeduction WRITE setPointDeduction)

public:
    explicit PointData(QObject* parent = nullptr);

    int spentPoint() const { return m_spentPoint; }
    void setSpentPoint(int value) { m_spentPoint = value; }
    double pointDeduction() const { return m_pointDeduction; }
    void setPointDeduction(double value) { m_pointDeduction = value; }

private:
    int m_spentPoint = 0;
    double m_pointDeduction = 0.0;
};
