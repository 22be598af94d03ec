#pragma once

#include "CardCouponData.h"
#include "NestedRecords.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

// The coupon part of a member-checkout calculation: the member's coupons in the service's order.
// Nested arrays are kept as written, with live children made from them on every write
// (NestedRecords); the children belong to this record.
class CardData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int canUse READ canUse WRITE setCanUse)
    Q_PROPERTY(int canNotUse READ canNotUse WRITE setCanNotUse)
    Q_PROPERTY(QVariantList cardList READ cardList WRITE setCardList)

public:
    explicit CardData(QObject* parent = nullptr);

    int canUse() const { return m_canUse; }
    void setCanUse(int value) { m_canUse = value; }
    int canNotUse() const { return m_canNotUse; }
    void setCanNotUse(int value) { m_canNotUse = value; }
    QVariantList cardList() const { return m_cardList.list(); }
    void setCardList(const QVariantList& value);
    Q_INVOKABLE void bindCardList(const QJsonValue& value);
    QList<QPointer<CardCouponData>> cardListObjects() const { return m_cardList.objects(); }

private:
    int m_canUse = 0;
    int m_canNotUse = 0;
    NestedRecords::ChildList<CardCouponData> m_cardList;
};
