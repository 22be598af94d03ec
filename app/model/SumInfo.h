#pragma once

#include <QObject>
#include <QString>

// Income and refund totals; amounts and counts as text, count as a number.
class SumInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString incomeAmount READ incomeAmount WRITE setIncomeAmount)
    Q_PROPERTY(QString incomeCount READ incomeCount WRITE setIncomeCount)
    Q_PROPERTY(QString refundAmount READ refundAmount WRITE setRefundAmount)
    Q_PROPERTY(QString refundCount READ refundCount WRITE setRefundCount)
    Q_PROPERTY(int count READ count WRITE setCount)
    Q_PROPERTY(QString amount READ amount WRITE setAmount)

public:
    explicit SumInfo(QObject* parent = nullptr);

    QString incomeAmount() const { return m_incomeAmount; }
    void setIncomeAmount(const QString& value) { m_incomeAmount = value; }
    QString incomeCount() const { return m_incomeCount; }
    void setIncomeCount(const QString& value) { m_incomeCount = value; }
    QString refundAmount() const { return m_refundAmount; }
    void setRefundAmount(const QString& value) { m_refundAmount = value; }
    QString refundCount() const { return m_refundCount; }
    void setRefundCount(const QString& value) { m_refundCount = value; }
    int count() const { return m_count; }
    void setCount(int value) { m_count = value; }
    QString amount() const { return m_amount; }
    void setAmount(const QString& value) { m_amount = value; }

private:
    QString m_incomeAmount;
    QString m_incomeCount;
    QString m_refundAmount;
    QString m_refundCount;
    int m_count = 0;
    QString m_amount;
};
