#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>

// The member found for a payment code at checkout (short record).
class MemberInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId id READ id WRITE setId)
    Q_PROPERTY(int remainPoint READ remainPoint WRITE setRemainPoint)
    Q_PROPERTY(QString cardNumber READ cardNumber WRITE setCardNumber)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname)
    Q_PROPERTY(QString remainAmount READ remainAmount WRITE setRemainAmount)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)

public:
    explicit MemberInfo(QObject* parent = nullptr);

    qint64 id() const { return m_id; }
    void setId(qint64 value) { m_id = value; }
    int remainPoint() const { return m_remainPoint; }
    void setRemainPoint(int value) { m_remainPoint = value; }
    QString cardNumber() const { return m_cardNumber; }
    void setCardNumber(const QString& value) { m_cardNumber = value; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString& value) { m_nickname = value; }
    QString remainAmount() const { return m_remainAmount; }
    void setRemainAmount(const QString& value) { m_remainAmount = value; }
    QString cellphone() const { return m_cellphone; }
    void setCellphone(const QString& value) { m_cellphone = value; }

private:
    qint64 m_id = 0;
    int m_remainPoint = 0;
    QString m_cardNumber;
    QString m_nickname;
    QString m_remainAmount;
    QString m_cellphone;
};
