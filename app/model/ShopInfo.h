#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The shop of the logged-in user.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class ShopInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId shopId READ shopId WRITE setShopId)
    Q_PROPERTY(int usePreAuth READ usePreAuth WRITE setUsePreAuth)
    Q_PROPERTY(int walletUsePwd READ walletUsePwd WRITE setWalletUsePwd)
    Q_PROPERTY(int isPrintShopInfo READ isPrintShopInfo WRITE setIsPrintShopInfo)
    Q_PROPERTY(int isSmShop READ isSmShop WRITE setIsSmShop)
    Q_PROPERTY(int gasSwitch READ gasSwitch WRITE setGasSwitch)
    Q_PROPERTY(QString shopName READ shopName WRITE setShopName)
    Q_PROPERTY(QString logoUrl READ logoUrl WRITE setLogoUrl)
    Q_PROPERTY(QString category READ category WRITE setCategory)
    Q_PROPERTY(QString subCategory READ subCategory WRITE setSubCategory)
    Q_PROPERTY(QString introduction READ introduction WRITE setIntroduction)
    Q_PROPERTY(QString contact READ contact WRITE setContact)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)
    Q_PROPERTY(QString province READ province WRITE setProvince)
    Q_PROPERTY(QString city READ city WRITE setCity)
    Q_PROPERTY(QString area READ area WRITE setArea)
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(QString longitude READ longitude WRITE setLongitude)
    Q_PROPERTY(QString latitude READ latitude WRITE setLatitude)
    Q_PROPERTY(QString mpQrcode READ mpQrcode WRITE setMpQrcode)
    Q_PROPERTY(QString proceedsRemarkTags READ proceedsRemarkTags WRITE setProceedsRemarkTags)
    Q_PROPERTY(QVariantList businessTimes READ businessTimes WRITE setBusinessTimes)
    Q_PROPERTY(QVariantList photoList READ photoList WRITE setPhotoList)

public:
    explicit ShopInfo(QObject* parent = nullptr);

    qint64 shopId() const { return m_shopId; }
    void setShopId(qint64 value) { m_shopId = value; }
    int usePreAuth() const { return m_usePreAuth; }
    void setUsePreAuth(int value) { m_usePreAuth = value; }
    int walletUsePwd() const { return m_walletUsePwd; }
    void setWalletUsePwd(int value) { m_walletUsePwd = value; }
    int isPrintShopInfo() const { return m_isPrintShopInfo; }
    void setIsPrintShopInfo(int value) { m_isPrintShopInfo = value; }
    int isSmShop() const { return m_isSmShop; }
    void setIsSmShop(int value) { m_isSmShop = value; }
    int gasSwitch() const { return m_gasSwitch; }
    void setGasSwitch(int value) { m_gasSwitch = value; }
    QString shopName() const { return m_shopName; }
    void setShopName(const QString& value) { m_shopName = value; }
    QString logoUrl() const { return m_logoUrl; }
    void setLogoUrl(const QString& value) { m_logoUrl = value; }
    QString category() const { return m_category; }
    void setCategory(const QString& value) { m_category = value; }
    QString subCategory() const { return m_subCategory; }
    void setSubCategory(const QString& value) { m_subCategory = value; }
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
    QString longitude() const { return m_longitude; }
    void setLongitude(const QString& value) { m_longitude = value; }
    QString latitude() const { return m_latitude; }
    void setLatitude(const QString& value) { m_latitude = value; }
    QString mpQrcode() const { return m_mpQrcode; }
    void setMpQrcode(const QString& value) { m_mpQrcode = value; }
    QString proceedsRemarkTags() const { return m_proceedsRemarkTags; }
    void setProceedsRemarkTags(const QString& value) { m_proceedsRemarkTags = value; }
    QVariantList businessTimes() const { return m_businessTimes; }
    void setBusinessTimes(const QVariantList& value);
    QStringList businessTimeTexts() const { return m_businessTimeTexts; }
    QVariantList photoList() const { return m_photoList; }
    void setPhotoList(const QVariantList& value);
    QStringList photoTexts() const { return m_photoTexts; }

private:
    qint64 m_shopId = 0;
    int m_usePreAuth = 0;
    int m_walletUsePwd = 0;
    int m_isPrintShopInfo = 0;
    int m_isSmShop = 0;
    int m_gasSwitch = 0;
    QString m_shopName;
    QString m_logoUrl;
    QString m_category;
    QString m_subCategory;
    QString m_introduction;
    QString m_contact;
    QString m_telephone;
    QString m_cellphone;
    QString m_province;
    QString m_city;
    QString m_area;
    QString m_address;
    QString m_longitude;
    QString m_latitude;
    QString m_mpQrcode;
    QString m_proceedsRemarkTags;
    QStringList m_businessTimeTexts;
    QVariantList m_businessTimes;
    QStringList m_photoTexts;
    QVariantList m_photoList;
};
