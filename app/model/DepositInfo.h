#pragma once

#include <QObject>
#include <QString>

// The deposit options of the shop.
class DepositInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(int isInBoxName READ isInBoxName WRITE setIsInBoxName)
    Q_PROPERTY(int defaultDepositDay READ defaultDepositDay WRITE setDefaultDepositDay)
    Q_PROPERTY(int isNewQrcode READ isNewQrcode WRITE setIsNewQrcode)
    Q_PROPERTY(int isAutoPrint READ isAutoPrint WRITE setIsAutoPrint)
    Q_PROPERTY(int isSensitiveCheck READ isSensitiveCheck WRITE setIsSensitiveCheck)
    Q_PROPERTY(int bindWareHouse READ bindWareHouse WRITE setBindWareHouse)

public:
    explicit DepositInfo(QObject* parent = nullptr);

    int isInBoxName() const { return m_isInBoxName; }
    void setIsInBoxName(int value) { m_isInBoxName = value; }
    int defaultDepositDay() const { return m_defaultDepositDay; }
    void setDefaultDepositDay(int value) { m_defaultDepositDay = value; }
    int isNewQrcode() const { return m_isNewQrcode; }
    void setIsNewQrcode(int value) { m_isNewQrcode = value; }
    int isAutoPrint() const { return m_isAutoPrint; }
    void setIsAutoPrint(int value) { m_isAutoPrint = value; }
    int isSensitiveCheck() const { return m_isSensitiveCheck; }
    void setIsSensitiveCheck(int value) { m_isSensitiveCheck = value; }
    int bindWareHouse() const { return m_bindWareHouse; }
    void setBindWareHouse(int value) { m_bindWareHouse = value; }

private:
    int m_isInBoxName = 0;
    int m_defaultDepositDay = 0;
    int m_isNewQrcode = 0;
    int m_isAutoPrint = 0;
    int m_isSensitiveCheck = 0;
    int m_bindWareHouse = 0;
};
