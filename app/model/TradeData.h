#pragma once

#include "CustomFormData.h"
#include "InvoicePrintData.h"
#include "MemberCouponsData.h"
#include "MemberData.h"
#include "NestedRecords.h"
#include "PointTicketData.h"
#include "RefundData.h"
#include "ServiceId.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One trade as the service describes it (a payment, a refund entry or a card
// pre-authorisation): the single trade type of the program, with its refunds, custom form fields,
// consumed coupons, member, invoice and point-ticket data as live children.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class TradeData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int isPaid READ isPaid WRITE setIsPaid)
    Q_PROPERTY(int refundStatus READ refundStatus WRITE setRefundStatus)
    Q_PROPERTY(int starLevel READ starLevel WRITE setStarLevel)
    Q_PROPERTY(int consumeCount READ consumeCount WRITE setConsumeCount)
    Q_PROPERTY(int posType READ posType WRITE setPosType)
    Q_PROPERTY(int printCount READ printCount WRITE setPrintCount)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(int relevancePosType READ relevancePosType WRITE setRelevancePosType)
    Q_PROPERTY(int isFromFacePay READ isFromFacePay WRITE setIsFromFacePay)
    Q_PROPERTY(ServiceId id READ id WRITE setId)
    Q_PROPERTY(ServiceId tradeId READ tradeId WRITE setTradeId)
    Q_PROPERTY(ServiceId merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(ServiceId shopId READ shopId WRITE setShopId)
    Q_PROPERTY(ServiceId userId READ userId WRITE setUserId)
    Q_PROPERTY(ServiceId memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(ServiceId wordRecordId READ wordRecordId WRITE setWordRecordId)
    Q_PROPERTY(ServiceId relevanceTradeId READ relevanceTradeId WRITE setRelevanceTradeId)
    Q_PROPERTY(ServiceId codeId READ codeId WRITE setCodeId)
    Q_PROPERTY(ServiceId orderId READ orderId WRITE setOrderId)
    Q_PROPERTY(ServiceId reserveOrderId READ reserveOrderId WRITE setReserveOrderId)
    Q_PROPERTY(double orderAmount READ orderAmount WRITE setOrderAmount)
    Q_PROPERTY(double memberCoupon READ memberCoupon WRITE setMemberCoupon)
    Q_PROPERTY(double activityCoupon READ activityCoupon WRITE setActivityCoupon)
    Q_PROPERTY(double cardCoupon READ cardCoupon WRITE setCardCoupon)
    Q_PROPERTY(double pointDeduction READ pointDeduction WRITE setPointDeduction)
    Q_PROPERTY(double noDiscountAmount READ noDiscountAmount WRITE setNoDiscountAmount)
    Q_PROPERTY(double incomeAmount READ incomeAmount WRITE setIncomeAmount)
    Q_PROPERTY(double refundAmount READ refundAmount WRITE setRefundAmount)
    Q_PROPERTY(double amount READ amount WRITE setAmount)
    Q_PROPERTY(double couponFee READ couponFee WRITE setCouponFee)
    Q_PROPERTY(double settlementTotalFee READ settlementTotalFee WRITE setSettlementTotalFee)
    Q_PROPERTY(double giftCash READ giftCash WRITE setGiftCash)
    Q_PROPERTY(double originProductAmount READ originProductAmount WRITE setOriginProductAmount)
    Q_PROPERTY(double productCoupon READ productCoupon WRITE setProductCoupon)
    Q_PROPERTY(double principalBaseCash READ principalBaseCash WRITE setPrincipalBaseCash)
    Q_PROPERTY(double principalGiftCash READ principalGiftCash WRITE setPrincipalGiftCash)
    Q_PROPERTY(QString module READ module WRITE setModule)
    Q_PROPERTY(QString fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QString payType READ payType WRITE setPayType)
    Q_PROPERTY(QString payStatus READ payStatus WRITE setPayStatus)
    Q_PROPERTY(QString payTime READ payTime WRITE setPayTime)
    Q_PROPERTY(QString payError READ payError WRITE setPayError)
    Q_PROPERTY(QString remark READ remark WRITE setRemark)
    Q_PROPERTY(QString createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QString realname READ realname WRITE setRealname)
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(QString number READ number WRITE setNumber)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(QString payTypeText READ payTypeText WRITE setPayTypeText)
    Q_PROPERTY(QString payStatusText READ payStatusText WRITE setPayStatusText)
    Q_PROPERTY(QString posTypeText READ posTypeText WRITE setPosTypeText)
    Q_PROPERTY(QString sn READ sn WRITE setSn)
    Q_PROPERTY(QString unionMerchantId READ unionMerchantId WRITE setUnionMerchantId)
    Q_PROPERTY(QString unionMerchantName READ unionMerchantName WRITE setUnionMerchantName)
    Q_PROPERTY(QString unionTerminalId READ unionTerminalId WRITE setUnionTerminalId)
    Q_PROPERTY(QString unionTradeNo READ unionTradeNo WRITE setUnionTradeNo)
    Q_PROPERTY(QString unionReferenceNo READ unionReferenceNo WRITE setUnionReferenceNo)
    Q_PROPERTY(QString transactionId READ transactionId WRITE setTransactionId)
    Q_PROPERTY(QString cardNum READ cardNum WRITE setCardNum)
    Q_PROPERTY(QString operateTime READ operateTime WRITE setOperateTime)
    Q_PROPERTY(QString merchantUserName READ merchantUserName WRITE setMerchantUserName)
    Q_PROPERTY(QString refundTime READ refundTime WRITE setRefundTime)
    Q_PROPERTY(QString spuName READ spuName WRITE setSpuName)
    Q_PROPERTY(QString gunName READ gunName WRITE setGunName)
    Q_PROPERTY(QString refundId READ refundId WRITE setRefundId)
    Q_PROPERTY(QVariantList refundList READ refundList WRITE setRefundList)
    Q_PROPERTY(QVariantList customForm READ customForm WRITE setCustomForm)
    Q_PROPERTY(QVariantList consumeCouponList READ consumeCouponList WRITE setConsumeCouponList)
    Q_PROPERTY(QVariantMap memberInfo READ memberInfo WRITE setMemberInfo)
    Q_PROPERTY(QVariantMap invoicePrintData READ invoicePrintData WRITE setInvoicePrintData)
    Q_PROPERTY(QVariantMap pointTicket READ pointTicket WRITE setPointTicket)

public:
    explicit TradeData(QObject* parent = nullptr);

    int isPaid() const { return m_isPaid; }
    void setIsPaid(int value) { m_isPaid = value; }
    int refundStatus() const { return m_refundStatus; }
    void setRefundStatus(int value) { m_refundStatus = value; }
    int starLevel() const { return m_starLevel; }
    void setStarLevel(int value) { m_starLevel = value; }
    int consumeCount() const { return m_consumeCount; }
    void setConsumeCount(int value) { m_consumeCount = value; }
    int posType() const { return m_posType; }
    void setPosType(int value) { m_posType = value; }
    int printCount() const { return m_printCount; }
    void setPrintCount(int value) { m_printCount = value; }
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    int relevancePosType() const { return m_relevancePosType; }
    void setRelevancePosType(int value) { m_relevancePosType = value; }
    int isFromFacePay() const { return m_isFromFacePay; }
    void setIsFromFacePay(int value) { m_isFromFacePay = value; }
    qint64 id() const { return m_id; }
    void setId(qint64 value) { m_id = value; }
    qint64 tradeId() const { return m_tradeId; }
    void setTradeId(qint64 value) { m_tradeId = value; }
    qint64 merchantId() const { return m_merchantId; }
    void setMerchantId(qint64 value) { m_merchantId = value; }
    qint64 shopId() const { return m_shopId; }
    void setShopId(qint64 value) { m_shopId = value; }
    qint64 userId() const { return m_userId; }
    void setUserId(qint64 value) { m_userId = value; }
    qint64 memberId() const { return m_memberId; }
    void setMemberId(qint64 value) { m_memberId = value; }
    qint64 wordRecordId() const { return m_wordRecordId; }
    void setWordRecordId(qint64 value) { m_wordRecordId = value; }
    qint64 relevanceTradeId() const { return m_relevanceTradeId; }
    void setRelevanceTradeId(qint64 value) { m_relevanceTradeId = value; }
    qint64 codeId() const { return m_codeId; }
    void setCodeId(qint64 value) { m_codeId = value; }
    qint64 orderId() const { return m_orderId; }
    void setOrderId(qint64 value) { m_orderId = value; }
    qint64 reserveOrderId() const { return m_reserveOrderId; }
    void setReserveOrderId(qint64 value) { m_reserveOrderId = value; }
    double orderAmount() const { return m_orderAmount; }
    void setOrderAmount(double value) { m_orderAmount = value; }
    double memberCoupon() const { return m_memberCoupon; }
    void setMemberCoupon(double value) { m_memberCoupon = value; }
    double activityCoupon() const { return m_activityCoupon; }
    void setActivityCoupon(double value) { m_activityCoupon = value; }
    double cardCoupon() const { return m_cardCoupon; }
    void setCardCoupon(double value) { m_cardCoupon = value; }
    double pointDeduction() const { return m_pointDeduction; }
    void setPointDeduction(double value) { m_pointDeduction = value; }
    double noDiscountAmount() const { return m_noDiscountAmount; }
    void setNoDiscountAmount(double value) { m_noDiscountAmount = value; }
    double incomeAmount() const { return m_incomeAmount; }
    void setIncomeAmount(double value) { m_incomeAmount = value; }
    double refundAmount() const { return m_refundAmount; }
    void setRefundAmount(double value) { m_refundAmount = value; }
    double amount() const { return m_amount; }
    void setAmount(double value) { m_amount = value; }
    double couponFee() const { return m_couponFee; }
    void setCouponFee(double value) { m_couponFee = value; }
    double settlementTotalFee() const { return m_settlementTotalFee; }
    void setSettlementTotalFee(double value) { m_settlementTotalFee = value; }
    double giftCash() const { return m_giftCash; }
    void setGiftCash(double value) { m_giftCash = value; }
    double originProductAmount() const { return m_originProductAmount; }
    void setOriginProductAmount(double value) { m_originProductAmount = value; }
    double productCoupon() const { return m_productCoupon; }
    void setProductCoupon(double value) { m_productCoupon = value; }
    double principalBaseCash() const { return m_principalBaseCash; }
    void setPrincipalBaseCash(double value) { m_principalBaseCash = value; }
    double principalGiftCash() const { return m_principalGiftCash; }
    void setPrincipalGiftCash(double value) { m_principalGiftCash = value; }
    QString module() const { return m_module; }
    void setModule(const QString& value) { m_module = value; }
    QString fromType() const { return m_fromType; }
    void setFromType(const QString& value) { m_fromType = value; }
    QString payType() const { return m_payType; }
    void setPayType(const QString& value) { m_payType = value; }
    QString payStatus() const { return m_payStatus; }
    void setPayStatus(const QString& value) { m_payStatus = value; }
    QString payTime() const { return m_payTime; }
    void setPayTime(const QString& value) { m_payTime = value; }
    QString payError() const { return m_payError; }
    void setPayError(const QString& value) { m_payError = value; }
    QString remark() const { return m_remark; }
    void setRemark(const QString& value) { m_remark = value; }
    QString createTime() const { return m_createTime; }
    void setCreateTime(const QString& value) { m_createTime = value; }
    QString realname() const { return m_realname; }
    void setRealname(const QString& value) { m_realname = value; }
    QString username() const { return m_username; }
    void setUsername(const QString& value) { m_username = value; }
    QString number() const { return m_number; }
    void setNumber(const QString& value) { m_number = value; }
    QString cellphone() const { return m_cellphone; }
    void setCellphone(const QString& value) { m_cellphone = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    QString payTypeText() const { return m_payTypeText; }
    void setPayTypeText(const QString& value) { m_payTypeText = value; }
    QString payStatusText() const { return m_payStatusText; }
    void setPayStatusText(const QString& value) { m_payStatusText = value; }
    QString posTypeText() const { return m_posTypeText; }
    void setPosTypeText(const QString& value) { m_posTypeText = value; }
    QString sn() const { return m_sn; }
    void setSn(const QString& value) { m_sn = value; }
    QString unionMerchantId() const { return m_unionMerchantId; }
    void setUnionMerchantId(const QString& value) { m_unionMerchantId = value; }
    QString unionMerchantName() const { return m_unionMerchantName; }
    void setUnionMerchantName(const QString& value) { m_unionMerchantName = value; }
    QString unionTerminalId() const { return m_unionTerminalId; }
    void setUnionTerminalId(const QString& value) { m_unionTerminalId = value; }
    QString unionTradeNo() const { return m_unionTradeNo; }
    void setUnionTradeNo(const QString& value) { m_unionTradeNo = value; }
    QString unionReferenceNo() const { return m_unionReferenceNo; }
    void setUnionReferenceNo(const QString& value) { m_unionReferenceNo = value; }
    QString transactionId() const { return m_transactionId; }
    void setTransactionId(const QString& value) { m_transactionId = value; }
    QString cardNum() const { return m_cardNum; }
    void setCardNum(const QString& value) { m_cardNum = value; }
    QString operateTime() const { return m_operateTime; }
    void setOperateTime(const QString& value) { m_operateTime = value; }
    QString merchantUserName() const { return m_merchantUserName; }
    void setMerchantUserName(const QString& value) { m_merchantUserName = value; }
    QString refundTime() const { return m_refundTime; }
    void setRefundTime(const QString& value) { m_refundTime = value; }
    QString spuName() const { return m_spuName; }
    void setSpuName(const QString& value) { m_spuName = value; }
    QString gunName() const { return m_gunName; }
    void setGunName(const QString& value) { m_gunName = value; }
    QString refundId() const { return m_refundId; }
    void setRefundId(const QString& value) { m_refundId = value; }
    QVariantList refundList() const { return m_refundList.list(); }
    void setRefundList(const QVariantList& value);
    Q_INVOKABLE void bindRefundList(const QJsonValue& value);
    QList<QPointer<RefundData>> refundListObjects() const { return m_refundList.objects(); }
    QVariantList customForm() const { return m_customForm.list(); }
    void setCustomForm(const QVariantList& value);
    Q_INVOKABLE void bindCustomForm(const QJsonValue& value);
    QList<QPointer<CustomFormData>> customFormObjects() const { return m_customForm.objects(); }
    QVariantList consumeCouponList() const { return m_consumeCouponList.list(); }
    void setConsumeCouponList(const QVariantList& value);
    Q_INVOKABLE void bindConsumeCouponList(const QJsonValue& value);
    QList<QPointer<MemberCouponsData>> consumeCouponListObjects() const {
        return m_consumeCouponList.objects();
    }
    QVariantMap memberInfo() const { return m_memberInfo.map(); }
    void setMemberInfo(const QVariantMap& value);
    Q_INVOKABLE void bindMemberInfo(const QJsonValue& value);
    QPointer<MemberData> memberInfoObject() const { return m_memberInfo.object(); }
    QVariantMap invoicePrintData() const { return m_invoicePrintData.map(); }
    void setInvoicePrintData(const QVariantMap& value);
    Q_INVOKABLE void bindInvoicePrintData(const QJsonValue& value);
    QPointer<InvoicePrintData> invoicePrintDataObject() const { return m_invoicePrintData.object(); }
    QVariantMap pointTicket() const { return m_pointTicket.map(); }
    void setPointTicket(const QVariantMap& value);
    Q_INVOKABLE void bindPointTicket(const QJsonValue& value);
    QPointer<PointTicketData> pointTicketObject() const { return m_pointTicket.object(); }

    // cardCoupon + activityCoupon + memberCoupon + pointDeduction.
    double totalDiscount() const;
    // The order total before the four discounts: incomeAmount plus the discounts.
    double totalDiscountAmount() const;
    // The discounts above zero as "会员优惠%1元", "活动优惠%1元", "卡券优惠%1元", "积分抵扣%1元"
    // (two decimals), joined by ",".
    QString discountText() const;

private:
    int m_isPaid = 0;
    int m_refundStatus = 0;
    int m_starLevel = 0;
    int m_consumeCount = 0;
    int m_posType = 0;
    int m_printCount = 0;
    int m_type = 0;
    int m_relevancePosType = 0;
    int m_isFromFacePay = 0;
    qint64 m_id = 0;
    qint64 m_tradeId = 0;
    qint64 m_merchantId = 0;
    qint64 m_shopId = 0;
    qint64 m_userId = 0;
    qint64 m_memberId = 0;
    qint64 m_wordRecordId = 0;
    qint64 m_relevanceTradeId = 0;
    qint64 m_codeId = 0;
    qint64 m_orderId = 0;
    qint64 m_reserveOrderId = 0;
    double m_orderAmount = 0.0;
    double m_memberCoupon = 0.0;
    double m_activityCoupon = 0.0;
    double m_cardCoupon = 0.0;
    double m_pointDeduction = 0.0;
    double m_noDiscountAmount = 0.0;
    double m_incomeAmount = 0.0;
    double m_refundAmount = 0.0;
    double m_amount = 0.0;
    double m_couponFee = 0.0;
    double m_settlementTotalFee = 0.0;
    double m_giftCash = 0.0;
    double m_originProductAmount = 0.0;
    double m_productCoupon = 0.0;
    double m_principalBaseCash = 0.0;
    double m_principalGiftCash = 0.0;
    QString m_module;
    QString m_fromType;
    QString m_payType;
    QString m_payStatus;
    QString m_payTime;
    QString m_payError;
    QString m_remark;
    QString m_createTime;
    QString m_realname;
    QString m_username;
    QString m_number;
    QString m_cellphone;
    QString m_content;
    QString m_payTypeText;
    QString m_payStatusText;
    QString m_posTypeText;
    QString m_sn;
    QString m_unionMerchantId;
    QString m_unionMerchantName;
    QString m_unionTerminalId;
    QString m_unionTradeNo;
    QString m_unionReferenceNo;
    QString m_transactionId;
    QString m_cardNum;
    QString m_operateTime;
    QString m_merchantUserName;
    QString m_refundTime;
    QString m_spuName;
    QString m_gunName;
    QString m_refundId;
    NestedRecords::ChildList<RefundData> m_refundList;
    NestedRecords::ChildList<CustomFormData> m_customForm;
    NestedRecords::ChildList<MemberCouponsData> m_consumeCouponList;
    NestedRecords::ChildRecord<MemberData> m_memberInfo;
    NestedRecords::ChildRecord<InvoicePrintData> m_invoicePrintData;
    NestedRecords::ChildRecord<PointTicketData> m_pointTicket;
};
