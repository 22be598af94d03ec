#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One coupon card of the member offered at member checkout.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class CardCouponData : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId cardMemberRelationId READ cardMemberRelationId WRITE setCardMemberRelationId)
    Q_PROPERTY(int canUse READ canUse WRITE setCanUse)
    Q_PROPERTY(int limitSuperposed READ limitSuperposed WRITE setLimitSuperposed)
    Q_PROPERTY(int isTimeDiscountSuperpose READ isTimeDiscountSuperpose WRITE setIsTimeDiscountSuperpose)
    Q_PROPERTY(double leastCost READ leastCost WRITE setLeastCost)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString couponText READ couponText WRITE setCouponText)
    Q_PROPERTY(QString limitSuperposedText READ limitSuperposedText WRITE setLimitSuperposedText)
    Q_PROPERTY(QString cardType READ cardType WRITE setCardType)
    Q_PROPERTY(QVariantList reason READ reason WRITE setReason)

public:
    explicit CardCouponData(QObject* parent = nullptr);

    qint64 cardMemberRelationId() const { return m_cardMemberRelationId; }
    void setCardMemberRelationId(qint64 value) { m_cardMemberRelationId = value; }
    int canUse() const { return m_canUse; }
    void setCanUse(int value) { m_canUse = value; }
    int limitSuperposed() const { return m_limitSuperposed; }
    void setLimitSuperposed(int value) { m_limitSuperposed = value; }
    int isTimeDiscountSuperpose() const { return m_isTimeDiscountSuperpose; }
    void setIsTimeDiscountSuperpose(int value) { m_isTimeDiscountSuperpose = value; }
    double leastCost() const { return m_leastCost; }
    void setLeastCost(double value) { m_leastCost = value; }
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString couponText() const { return m_couponText; }
    void setCouponText(const QString& value) { m_couponText = value; }
    QString limitSuperposedText() const { return m_limitSuperposedText; }
    void setLimitSuperposedText(const QString& value) { m_limitSuperposedText = value; }
    QString cardType() const { return m_cardType; }
    void setCardType(const QString& value) { m_cardType = value; }
    QVariantList reason() const { return m_reason; }
    void setReason(const QVariantList& value);
    QStringList reasonTexts() const { return m_reasonTexts; }

private:
    qint64 m_cardMemberRelationId = 0;
    int m_canUse = 0;
    int m_limitSuperposed = 0;
    int m_isTimeDiscountSuperpose = 0;
    double m_leastCost = 0.0;
    QString m_title;
    QString m_couponText;
    QString m_limitSuperposedText;
    QString m_cardType;
    QStringList m_reasonTexts;
    QVariantList m_reason;
};
