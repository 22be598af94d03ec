#pragma once

#include <QObject>
#include <QString>

// One shop restriction of a coupon; the shop id is text.
class LimitShop : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString shopId READ shopId WRITE setShopId)
    Q_PROPERTY(QString shopName READ shopName WRITE setShopName)

public:
    explicit LimitShop(QObject* parent = nullptr);

    QString shopId() const { return m_shopId; }
    void setShopId(const QString& value) { m_shopId = value; }
    QString shopName() const { return m_shopName; }
    void setShopName(const QString& value) { m_shopName = value; }

private:
    QString m_shopId;
    QString m_shopName;
};
