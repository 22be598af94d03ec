#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// The option lists of the trade search, kept as the service sends them.
class TradeSearchFilter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap payTypeData READ payTypeData WRITE setPayTypeData)
    Q_PROPERTY(QVariantMap posTypeData READ posTypeData WRITE setPosTypeData)
    Q_PROPERTY(QVariantMap payStatusData READ payStatusData WRITE setPayStatusData)

public:
    explicit TradeSearchFilter(QObject* parent = nullptr);

    QVariantMap payTypeData() const { return m_payTypeData; }
    void setPayTypeData(const QVariantMap& value) { m_payTypeData = value; }
    QVariantMap posTypeData() const { return m_posTypeData; }
    void setPosTypeData(const QVariantMap& value) { m_posTypeData = value; }
    QVariantMap payStatusData() const { return m_payStatusData; }
    void setPayStatusData(const QVariantMap& value) { m_payStatusData = value; }

private:
    QVariantMap m_payTypeData;
    QVariantMap m_posTypeData;
    QVariantMap m_payStatusData;
};
