#pragma once

#include "LimitShop.h"
#include "LimitUseTime.h"
#include "MemberData.h"
#include "NestedRecords.h"
#include "ServiceId.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// One coupon consumed by a trade; the coupon write-off receipt prints it.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class MemberCouponsData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int cardStatus READ cardStatus WRITE setCardStatus)
    Q_PROPERTY(int useTime READ useTime WRITE setUseTime)
    Q_PROPERTY(ServiceId walletId READ walletId WRITE setWalletId)
    Q_PROPERTY(ServiceId merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(ServiceId memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(ServiceId cardInfoId READ cardInfoId WRITE setCardInfoId)
    Q_PROPERTY(double leastCost READ leastCost WRITE setLeastCost)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(QString cardId READ cardId WRITE setCardId)
    Q_PROPERTY(QString cardType READ cardType WRITE setCardType)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString effectiveTime READ effectiveTime WRITE setEffectiveTime)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString cardLogoUrl READ cardLogoUrl WRITE setCardLogoUrl)
    Q_PROPERTY(QString cardBrandName READ cardBrandName WRITE setCardBrandName)
    Q_PROPERTY(QString cardTypeText READ cardTypeText WRITE setCardTypeText)
    Q_PROPERTY(QString reduceCost READ reduceCost WRITE setReduceCost)
    Q_PROPERTY(QString couponText READ couponText WRITE setCouponText)
    Q_PROPERTY(QString gift READ gift WRITE setGift)
    Q_PROPERTY(QString limitSuperposedText READ limitSuperposedText WRITE setLimitSuperposedText)
    Q_PROPERTY(QString getLimitText READ getLimitText WRITE setGetLimitText)
    Q_PROPERTY(QString dealDetail READ dealDetail WRITE setDealDetail)
    Q_PROPERTY(QString shopName READ shopName WRITE setShopName)
    Q_PROPERTY(QString cardCode READ cardCode WRITE setCardCode)
    Q_PROPERTY(QString giftUserName READ giftUserName WRITE setGiftUserName)
    Q_PROPERTY(QString defaultDetail READ defaultDetail WRITE setDefaultDetail)
    Q_PROPERTY(QString userRealname READ userRealname WRITE setUserRealname)
    Q_PROPERTY(QString memberNickname READ memberNickname WRITE setMemberNickname)
    Q_PROPERTY(QString memberCellphone READ memberCellphone WRITE setMemberCellphone)
    Q_PROPERTY(QString cardUseTime READ cardUseTime WRITE setCardUseTime)
    Q_PROPERTY(QVariantList limitUseTimeFormat READ limitUseTimeFormat WRITE setLimitUseTimeFormat)
    Q_PROPERTY(QVariantList limitShopList READ limitShopList WRITE setLimitShopList)

public:
    explicit MemberCouponsData(QObject* parent = nullptr);

    int cardStatus() const { return m_cardStatus; }
    void setCardStatus(int value) { m_cardStatus = value; }
    int useTime() const { return m_useTime; }
    void setUseTime(int value) { m_useTime = value; }
    qint64 walletId() const { return m_walletId; }
    void setWalletId(qint64 value) { m_walletId = value; }
    qint64 merchantId() const { return m_merchantId; }
    void setMerchantId(qint64 value) { m_merchantId = value; }
    qint64 memberId() const { return m_memberId; }
    void setMemberId(qint64 value) { m_memberId = value; }
    qint64 cardInfoId() const { return m_cardInfoId; }
    void setCardInfoId(qint64 value) { m_cardInfoId = value; }
    double leastCost() const { return m_leastCost; }
    void setLeastCost(double value) { m_leastCost = value; }
    QString type() const { return m_type; }
    void setType(const QString& value) { m_type = value; }
    QString cardId() const { return m_cardId; }
    void setCardId(const QString& value) { m_cardId = value; }
    QString cardType() const { return m_cardType; }
    void setCardType(const QString& value) { m_cardType = value; }
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString effectiveTime() const { return m_effectiveTime; }
    void setEffectiveTime(const QString& value) { m_effectiveTime = value; }
    QString description() const { return m_description; }
    void setDescription(const QString& value) { m_description = value; }
    QString cardLogoUrl() const { return m_cardLogoUrl; }
    void setCardLogoUrl(const QString& value) { m_cardLogoUrl = value; }
    QString cardBrandName() const { return m_cardBrandName; }
    void setCardBrandName(const QString& value) { m_cardBrandName = value; }
    QString cardTypeText() const { return m_cardTypeText; }
    void setCardTypeText(const QString& value) { m_cardTypeText = value; }
    QString reduceCost() const { return m_reduceCost; }
    void setReduceCost(const QString& value) { m_reduceCost = value; }
    QString couponText() const { return m_couponText; }
    void setCouponText(const QString& value) { m_couponText = value; }
    QString gift() const { return m_gift; }
    void setGift(const QString& value) { m_gift = value; }
    QString limitSuperposedText() const { return m_limitSuperposedText; }
    void setLimitSuperposedText(const QString& value) { m_limitSuperposedText = value; }
    QString getLimitText() const { return m_getLimitText; }
    void setGetLimitText(const QString& value) { m_getLimitText = value; }
    QString dealDetail() const { return m_dealDetail; }
    void setDealDetail(const QString& value) { m_dealDetail = value; }
    QString shopName() const { return m_shopName; }
    void setShopName(const QString& value) { m_shopName = value; }
    QString cardCode() const { return m_cardCode; }
    void setCardCode(const QString& value) { m_cardCode = value; }
    QString giftUserName() const { return m_giftUserName; }
    void setGiftUserName(const QString& value) { m_giftUserName = value; }
    QString defaultDetail() const { return m_defaultDetail; }
    void setDefaultDetail(const QString& value) { m_defaultDetail = value; }
    QString userRealname() const { return m_userRealname; }
    void setUserRealname(const QString& value) { m_userRealname = value; }
    QString memberNickname() const { return m_memberNickname; }
    void setMemberNickname(const QString& value) { m_memberNickname = value; }
    QString memberCellphone() const { return m_memberCellphone; }
    void setMemberCellphone(const QString& value) { m_memberCellphone = value; }
    QString cardUseTime() const { return m_cardUseTime; }
    void setCardUseTime(const QString& value) { m_cardUseTime = value; }
    QVariantList limitUseTimeFormat() const { return m_limitUseTimeFormat.list(); }
    void setLimitUseTimeFormat(const QVariantList& value);
    Q_INVOKABLE void bindLimitUseTimeFormat(const QJsonValue& value);
    QList<QPointer<LimitUseTime>> limitUseTimeFormatObjects() const { return m_limitUseTimeFormat.objects(); }
    QVariantList limitShopList() const { return m_limitShopList.list(); }
    void setLimitShopList(const QVariantList& value);
    Q_INVOKABLE void bindLimitShopList(const QJsonValue& value);
    QList<QPointer<LimitShop>> limitShopListObjects() const { return m_limitShopList.objects(); }

    // The member of the coupon's trade, set by the notice handling before the write-off receipt
    // is printed; null until then. Not owned: the member belongs to its trade.
    QPointer<MemberData> memberData() const { return m_memberData; }
    void setMemberData(const QPointer<MemberData>& member) { m_memberData = member; }

private:
    int m_cardStatus = 0;
    int m_useTime = 0;
    qint64 m_walletId = 0;
    qint64 m_merchantId = 0;
    qint64 m_memberId = 0;
    qint64 m_cardInfoId = 0;
    double m_leastCost = 0.0;
    QString m_type;
    QString m_cardId;
    QString m_cardType;
    QString m_title;
    QString m_effectiveTime;
    QString m_description;
    QString m_cardLogoUrl;
    QString m_cardBrandName;
    QString m_cardTypeText;
    QString m_reduceCost;
    QString m_couponText;
    QString m_gift;
    QString m_limitSuperposedText;
    QString m_getLimitText;
    QString m_dealDetail;
    QString m_shopName;
    QString m_cardCode;
    QString m_giftUserName;
    QString m_defaultDetail;
    QString m_userRealname;
    QString m_memberNickname;
    QString m_memberCellphone;
    QString m_cardUseTime;
    NestedRecords::ChildList<LimitUseTime> m_limitUseTimeFormat;
    NestedRecords::ChildList<LimitShop> m_limitShopList;
    QPointer<MemberData> m_memberData;
};
