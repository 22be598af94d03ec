#pragma once

#include <QObject>
#include <QString>

// The coupon line of a member-checkout calculation.
class MemberCouponDetailData : public QObject {
    Q_OBJECT
    Q_PROPERTY(double discount READ discount WRITE setDiscount)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit MemberCouponDetailData(QObject* parent = nullptr);

    double discount() const { return m_discount; }
    void setDiscount(double value) { m_discount = value; }
    QString text() const { return m_text; }
    void setText(const QString& value) { m_text = value; }

private:
    double m_discount = 0.0;
    QString m_text;
};
