#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>

// The merchant of the login.
class MerchantInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(QString merchantName READ merchantName WRITE setMerchantName)
    Q_PROPERTY(QString introduction READ introduction WRITE setIntroduction)
    Q_PROPERTY(QString contact READ contact WRITE setContact)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)
    Q_PROPERTY(QString province READ province WRITE setProvince)
    Q_PROPERTY(QString city READ city WRITE setCity)
    Q_PROPERTY(QString area READ area WRITE setArea)
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(QString logoUrl READ logoUrl WRITE setLogoUrl)

public:
    explicit MerchantInfo(QObject* parent = nullptr);

    qint64 merchantId() const { return m_merchantId; }
    void setMerchantId(qint64 value) { m_merchantId = value; }
    QString merchantName() const { return m_merchantName; }
    void setMerchantName(const QString& value) { m_merchantName = value; }
    QString introduction() const { return m_introduction; }
    void setIntroduction(const QString& value) { m_introduction = value; }
    QString contact() const { return m_contact; }
    void setContact(const QString& value) { m_contact = value; }
    QString telephone() const { return m_telephone; }
    void setTelephone(const QString& value) { m_telephone = value; }
    QString cellphone() const { return m_cellphone; }
    void setCellphone(const QString& value) { m_cellphone = value; }
    QString province() const { return m_province; }
    void setProvince(const QString& value) { m_province = value; }
    QString city() const { return m_city; }
    void setCity(const QString& value) { m_city = value; }
    QString area() const { return m_area; }
    void setArea(const QString& value) { m_area = value; }
    QString address() const { return m_address; }
    void setAddress(const QString& value) { m_address = value; }
    QString logoUrl() const { return m_logoUrl; }
    void setLogoUrl(const QString& value) { m_logoUrl = value; }

private:
    qint64 m_merchantId = 0;
    QString m_merchantName;
    QString m_introduction;
    QString m_contact;
    QString m_telephone;
    QString m_cellphone;
    QString m_province;
    QString m_city;
    QString m_area;
    QString m_address;
    QString m_logoUrl;
};
