#pragma once

#include <QObject>
#include <QString>

// The product-coupon line of a member-checkout calculation.
class ProductCoupon : public QObject {
    Q_OBJECT
    Q_PROPERTY(double coupon READ coupon WRITE setCoupon)
    Q_PROPERTY(double couponPer READ couponPer WRITE setCouponPer)
    Q_PROPERTY(QString unit READ unit WRITE setUnit)

public:
    explicit ProductCoupon(QObject* parent = nullptr);

    double coupon() const { return m_coupon; }
    void setCoupon(double value) { m_coupon = value; }
    double couponPer() const { return m_couponPer; }
    void setCouponPer(double value) { m_couponPer = value; }
    QString unit() const { return m_unit; }
    void setUnit(const QString& value) { m_unit = value; }

private:
    double m_coupon = 0.0;
    double m_couponPer = 0.0;
    QString m_unit;
};
