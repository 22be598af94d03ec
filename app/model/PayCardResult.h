#pragma once

#include "CardData.h"
#include "DiscountParams.h"
#include "MemberInfo.h"
#include "NestedRecords.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// One member-checkout calculation of the service: the tender it assumed, the member's coupons,
// the member and the discount breakdown. Nested objects are kept as written, with a live child
// made from them on every write (NestedRecords); every child belongs to this record and dies
// with it.
class PayCardResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString payType READ payType WRITE setPayType)
    Q_PROPERTY(QVariantMap cardData READ cardData WRITE setCardData)
    Q_PROPERTY(QVariantMap memberInfo READ memberInfo WRITE setMemberInfo)
    Q_PROPERTY(QVariantMap discountParams READ discountParams WRITE setDiscountParams)

public:
    explicit PayCardResult(QObject* parent = nullptr);

    QString payType() const { return m_payType; }
    void setPayType(const QString& value) { m_payType = value; }

    QVariantMap cardData() const { return m_cardData.map(); }
    void setCardData(const QVariantMap& value);
    Q_INVOKABLE void bindCardData(const QJsonValue& value);
    QPointer<CardData> cardDataObject() const { return m_cardData.object(); }

    QVariantMap memberInfo() const { return m_memberInfo.map(); }
    void setMemberInfo(const QVariantMap& value);
    Q_INVOKABLE void bindMemberInfo(const QJsonValue& value);
    QPointer<MemberInfo> memberInfoObject() const { return m_memberInfo.object(); }

    QVariantMap discountParams() const { return m_discountParams.map(); }
    void setDiscountParams(const QVariantMap& value);
    Q_INVOKABLE void bindDiscountParams(const QJsonValue& value);
    QPointer<DiscountParams> discountParamsObject() const { return m_discountParams.object(); }

private:
    QString m_payType;
    NestedRecords::ChildRecord<CardData> m_cardData;
    NestedRecords::ChildRecord<MemberInfo> m_memberInfo;
    NestedRecords::ChildRecord<DiscountParams> m_discountParams;
};
