#pragma once

#include "ServiceId.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

// One payment request: built by the checkout pages, completed by the payment controller,
// sent by the request layer or the websocket client. Amounts are text with two decimals.
class PayData : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId rechargeId READ rechargeId WRITE setRechargeId)
    Q_PROPERTY(ServiceId memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(ServiceId operateUserId READ operateUserId WRITE setOperateUserId)
    Q_PROPERTY(ServiceId oldTradeId READ oldTradeId WRITE setOldTradeId)
    Q_PROPERTY(ServiceId codeId READ codeId WRITE setCodeId)
    Q_PROPERTY(ServiceId gunId READ gunId WRITE setGunId)
    Q_PROPERTY(ServiceId gunCategoryId READ gunCategoryId WRITE setGunCategoryId)
    Q_PROPERTY(QString authCode READ authCode WRITE setAuthCode)
    Q_PROPERTY(QString payType READ payType WRITE setPayType)
    Q_PROPERTY(QString remark READ remark WRITE setRemark)
    Q_PROPERTY(QString message READ message WRITE setMessage)
    Q_PROPERTY(QString payAmount READ payAmount WRITE setPayAmount)
    Q_PROPERTY(QString unDiscountAmount READ unDiscountAmount WRITE setUnDiscountAmount)
    Q_PROPERTY(QString amount READ amount WRITE setAmount)
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid)
    Q_PROPERTY(QString fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QString giftAmount READ giftAmount WRITE setGiftAmount)
    Q_PROPERTY(QString module READ module WRITE setModule)
    Q_PROPERTY(QString productAmount READ productAmount WRITE setProductAmount)
    Q_PROPERTY(QString incomeAmount READ incomeAmount WRITE setIncomeAmount)
    Q_PROPERTY(QString spbillCreateIp READ spbillCreateIp WRITE setSpbillCreateIp)
    Q_PROPERTY(QString productName READ productName WRITE setProductName)
    Q_PROPERTY(int checkMember READ checkMember WRITE setCheckMember)
    Q_PROPERTY(int posType READ posType WRITE setPosType)
    Q_PROPERTY(int point READ point WRITE setPoint)
    Q_PROPERTY(int payFor READ payFor WRITE setPayFor)
    Q_PROPERTY(int isFromFacePay READ isFromFacePay WRITE setIsFromFacePay)
    Q_PROPERTY(bool isAuthorization READ isAuthorization WRITE setIsAuthorization)
    Q_PROPERTY(bool usePoint READ usePoint WRITE setUsePoint)
    Q_PROPERTY(bool isNeedCash READ isNeedCash WRITE setIsNeedCash)
    Q_PROPERTY(QVariantList cardList READ cardList WRITE setCardList)

public:
    explicit PayData(QObject* parent = nullptr);

    qint64 rechargeId() const { return m_rechargeId; }
    void setRechargeId(qint64 value) { m_rechargeId = value; }
    qint64 memberId() const { return m_memberId; }
    void setMemberId(qint64 value) { m_memberId = value; }
    qint64 operateUserId() const { return m_operateUserId; }
    void setOperateUserId(qint64 value) { m_operateUserId = value; }
    qint64 oldTradeId() const { return m_oldTradeId; }
    void setOldTradeId(qint64 value) { m_oldTradeId = value; }
    qint64 codeId() const { return m_codeId; }
    void setCodeId(qint64 value) { m_codeId = value; }
    qint64 gunId() const { return m_gunId; }
    void setGunId(qint64 value) { m_gunId = value; }
    qint64 gunCategoryId() const { return m_gunCategoryId; }
    void setGunCategoryId(qint64 value) { m_gunCategoryId = value; }
    QString authCode() const { return m_authCode; }
    void setAuthCode(const QString& value) { m_authCode = value; }
    QString payType() const { return m_payType; }
    void setPayType(const QString& value) { m_payType = value; }
    QString remark() const { return m_remark; }
    void setRemark(const QString& value) { m_remark = value; }
    QString message() const { return m_message; }
    void setMessage(const QString& value) { m_message = value; }
    QString payAmount() const { return m_payAmount; }
    void setPayAmount(const QString& value) { m_payAmount = value; }
    QString unDiscountAmount() const { return m_unDiscountAmount; }
    void setUnDiscountAmount(const QString& value) { m_unDiscountAmount = value; }
    QString amount() const { return m_amount; }
    void setAmount(const QString& value) { m_amount = value; }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString& value) { m_uuid = value; }
    QString fromType() const { return m_fromType; }
    void setFromType(const QString& value) { m_fromType = value; }
    QString giftAmount() const { return m_giftAmount; }
    void setGiftAmount(const QString& value) { m_giftAmount = value; }
    QString module() const { return m_module; }
    void setModule(const QString& value) { m_module = value; }
    QString productAmount() const { return m_productAmount; }
    void setProductAmount(const QString& value) { m_productAmount = value; }
    QString incomeAmount() const { return m_incomeAmount; }
    void setIncomeAmount(const QString& value) { m_incomeAmount = value; }
    QString spbillCreateIp() const { return m_spbillCreateIp; }
    void setSpbillCreateIp(const QString& value) { m_spbillCreateIp = value; }
    QString productName() const { return m_productName; }
    void setProductName(const QString& value) { m_productName = value; }
    int checkMember() const { return m_checkMember; }
    void setCheckMember(int value) { m_checkMember = value; }
    int posType() const { return m_posType; }
    void setPosType(int value) { m_posType = value; }
    int point() const { return m_point; }
    void setPoint(int value) { m_point = value; }
    int payFor() const { return m_payFor; }
    void setPayFor(int value) { m_payFor = value; }
    int isFromFacePay() const { return m_isFromFacePay; }
    void setIsFromFacePay(int value) { m_isFromFacePay = value; }
    bool isAuthorization() const { return m_isAuthorization; }
    void setIsAuthorization(bool value) { m_isAuthorization = value; }
    bool usePoint() const { return m_usePoint; }
    void setUsePoint(bool value) { m_usePoint = value; }
    bool isNeedCash() const { return m_isNeedCash; }
    void setIsNeedCash(bool value) { m_isNeedCash = value; }
    QVariantList cardList() const { return m_cardList; }
    void setCardList(const QVariantList& value) { m_cardList = value; }

    // Rebuilds cardList from a coupon selection (coupon card id to selected flag): one map
    // {"cardMemberRelationId": id} per selected card, in the table's iteration order.
    void buildCardList(const QHash<qint64, bool>& selectedCoupons);

    // The id of the coupon most recently added on the member checkout page.
    qint64 lastCouponId = 0;

private:
    qint64 m_rechargeId = 0;
    qint64 m_memberId = 0;
    qint64 m_operateUserId = 0;
    qint64 m_oldTradeId = 0;
    qint64 m_codeId = 0;
    qint64 m_gunId = 0;
    qint64 m_gunCategoryId = 0;
    QString m_authCode;
    QString m_payType;
    QString m_remark;
    QString m_message;
    QString m_payAmount;
    QString m_unDiscountAmount;
    QString m_amount;
    QString m_uuid;
    // The client type of this program, as every request names it.
    QString m_fromType = QStringLiteral("pc_v3");
    QString m_giftAmount;
    QString m_module = QStringLiteral("pay");
    QString m_productAmount;
    QString m_incomeAmount;
    QString m_spbillCreateIp;
    QString m_productName;
    int m_checkMember = 0;
    int m_posType = 0;
    int m_point = 0;
    int m_payFor = 1;
    int m_isFromFacePay = 0;
    bool m_isAuthorization = false;
    bool m_usePoint = true;
    bool m_isNeedCash = true;
    QVariantList m_cardList;
};
