#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>

// A member as a trade or a refund carries it; receipts print it. The names backgroupUrl
// and bounsRule are spelled as the service sends them.
class MemberData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int sex READ sex WRITE setSex)
    Q_PROPERTY(int levelId READ levelId WRITE setLevelId)
    Q_PROPERTY(int levelSort READ levelSort WRITE setLevelSort)
    Q_PROPERTY(int isDefault READ isDefault WRITE setIsDefault)
    Q_PROPERTY(int cardCount READ cardCount WRITE setCardCount)
    Q_PROPERTY(int timesCardCount READ timesCardCount WRITE setTimesCardCount)
    Q_PROPERTY(int isRechargeJump READ isRechargeJump WRITE setIsRechargeJump)
    Q_PROPERTY(int consumeTimes READ consumeTimes WRITE setConsumeTimes)
    Q_PROPERTY(ServiceId memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(ServiceId merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(double remainAmount READ remainAmount WRITE setRemainAmount)
    Q_PROPERTY(double spentAmount READ spentAmount WRITE setSpentAmount)
    Q_PROPERTY(double baseAmount READ baseAmount WRITE setBaseAmount)
    Q_PROPERTY(double giftAmount READ giftAmount WRITE setGiftAmount)
    Q_PROPERTY(double upgradeAmount READ upgradeAmount WRITE setUpgradeAmount)
    Q_PROPERTY(double spentPoint READ spentPoint WRITE setSpentPoint)
    Q_PROPERTY(double remainPoint READ remainPoint WRITE setRemainPoint)
    Q_PROPERTY(double experience READ experience WRITE setExperience)
    Q_PROPERTY(double consumeAmount READ consumeAmount WRITE setConsumeAmount)
    Q_PROPERTY(double costOfProduction READ costOfProduction WRITE setCostOfProduction)
    Q_PROPERTY(double cashPledge READ cashPledge WRITE setCashPledge)
    Q_PROPERTY(QString cardNumber READ cardNumber WRITE setCardNumber)
    Q_PROPERTY(QString oldCardNumber READ oldCardNumber WRITE setOldCardNumber)
    Q_PROPERTY(QString chipNumber READ chipNumber WRITE setChipNumber)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)
    Q_PROPERTY(QString headImg READ headImg WRITE setHeadImg)
    Q_PROPERTY(QString birthday READ birthday WRITE setBirthday)
    Q_PROPERTY(QString referrer READ referrer WRITE setReferrer)
    Q_PROPERTY(QString levelName READ levelName WRITE setLevelName)
    Q_PROPERTY(QString levelDescription READ levelDescription WRITE setLevelDescription)
    Q_PROPERTY(QString memberBenefits READ memberBenefits WRITE setMemberBenefits)
    Q_PROPERTY(QString backgroupUrl READ backgroupUrl WRITE setBackgroupUrl)
    Q_PROPERTY(QString bounsRule READ bounsRule WRITE setBounsRule)
    Q_PROPERTY(QString createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QString activatedTime READ activatedTime WRITE setActivatedTime)
    Q_PROPERTY(QString remark READ remark WRITE setRemark)
    Q_PROPERTY(QString entityCardNumber READ entityCardNumber WRITE setEntityCardNumber)
    Q_PROPERTY(QString memberStatusText READ memberStatusText WRITE setMemberStatusText)
    Q_PROPERTY(QString electronicCard READ electronicCard WRITE setElectronicCard)
    Q_PROPERTY(QString memberEntityStatusText READ memberEntityStatusText WRITE setMemberEntityStatusText)
    Q_PROPERTY(QString levelValidTime READ levelValidTime WRITE setLevelValidTime)
    Q_PROPERTY(QString referrerCellphone READ referrerCellphone WRITE setReferrerCellphone)
    Q_PROPERTY(QString entityCardActivatedTime READ entityCardActivatedTime WRITE setEntityCardActivatedTime)
    Q_PROPERTY(QString aliCardNumber READ aliCardNumber WRITE setAliCardNumber)

public:
    explicit MemberData(QObject* parent = nullptr);

    int sex() const { return m_sex; }
    void setSex(int value) { m_sex = value; }
    int levelId() const { return m_levelId; }
    void setLevelId(int value) { m_levelId = value; }
    int levelSort() const { return m_levelSort; }
    void setLevelSort(int value) { m_levelSort = value; }
    int isDefault() const { return m_isDefault; }
    void setIsDefault(int value) { m_isDefault = value; }
    int cardCount() const { return m_cardCount; }
    void setCardCount(int value) { m_cardCount = value; }
    int timesCardCount() const { return m_timesCardCount; }
    void setTimesCardCount(int value) { m_timesCardCount = value; }
    int isRechargeJump() const { return m_isRechargeJump; }
    void setIsRechargeJump(int value) { m_isRechargeJump = value; }
    int consumeTimes() const { return m_consumeTimes; }
    void setConsumeTimes(int value) { m_consumeTimes = value; }
    qint64 memberId() const { return m_memberId; }
    void setMemberId(qint64 value) { m_memberId = value; }
    qint64 merchantId() const { return m_merchantId; }
    void setMerchantId(qint64 value) { m_merchantId = value; }
    double remainAmount() const { return m_remainAmount; }
    void setRemainAmount(double value) { m_remainAmount = value; }
    double spentAmount() const { return m_spentAmount; }
    void setSpentAmount(double value) { m_spentAmount = value; }
    double baseAmount() const { return m_baseAmount; }
    void setBaseAmount(double value) { m_baseAmount = value; }
    double giftAmount() const { return m_giftAmount; }
    void setGiftAmount(double value) { m_giftAmount = value; }
    double upgradeAmount() const { return m_upgradeAmount; }
    void setUpgradeAmount(double value) { m_upgradeAmount = value; }
    double spentPoint() const { return m_spentPoint; }
    void setSpentPoint(double value) { m_spentPoint = value; }
    double remainPoint() const { return m_remainPoint; }
    void setRemainPoint(double value) { m_remainPoint = value; }
    double experience() const { return m_experience; }
    void setExperience(double value) { m_experience = value; }
    double consumeAmount() const { return m_consumeAmount; }
    void setConsumeAmount(double value) { m_consumeAmount = value; }
    double costOfProduction() const { return m_costOfProduction; }
    void setCostOfProduction(double value) { m_costOfProduction = value; }
    double cashPledge() const { return m_cashPledge; }
    void setCashPledge(double value) { m_cashPledge = value; }
    QString cardNumber() const { return m_cardNumber; }
    void setCardNumber(const QString& value) { m_cardNumber = value; }
    QString oldCardNumber() const { return m_oldCardNumber; }
    void setOldCardNumber(const QString& value) { m_oldCardNumber = value; }
    QString chipNumber() const { return m_chipNumber; }
    void setChipNumber(const QString& value) { m_chipNumber = value; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString& value) { m_nickname = value; }
    QString cellphone() const { return m_cellphone; }
    void setCellphone(const QString& value) { m_cellphone = value; }
    QString headImg() const { return m_headImg; }
    void setHeadImg(const QString& value) { m_headImg = value; }
    QString birthday() const { return m_birthday; }
    void setBirthday(const QString& value) { m_birthday = value; }
    QString referrer() const { return m_referrer; }
    void setReferrer(const QString& value) { m_referrer = value; }
    QString levelName() const { return m_levelName; }
    void setLevelName(const QString& value) { m_levelName = value; }
    QString levelDescription() const { return m_levelDescription; }
    void setLevelDescription(const QString& value) { m_levelDescription = value; }
    QString memberBenefits() const { return m_memberBenefits; }
    void setMemberBenefits(const QString& value) { m_memberBenefits = value; }
    QString backgroupUrl() const { return m_backgroupUrl; }
    void setBackgroupUrl(const QString& value) { m_backgroupUrl = value; }
    QString bounsRule() const { return m_bounsRule; }
    void setBounsRule(const QString& value) { m_bounsRule = value; }
    QString createTime() const { return m_createTime; }
    void setCreateTime(const QString& value) { m_createTime = value; }
    QString activatedTime() const { return m_activatedTime; }
    void setActivatedTime(const QString& value) { m_activatedTime = value; }
    QString remark() const { return m_remark; }
    void setRemark(const QString& value) { m_remark = value; }
    QString entityCardNumber() const { return m_entityCardNumber; }
    void setEntityCardNumber(const QString& value) { m_entityCardNumber = value; }
    QString memberStatusText() const { return m_memberStatusText; }
    void setMemberStatusText(const QString& value) { m_memberStatusText = value; }
    QString electronicCard() const { return m_electronicCard; }
    void setElectronicCard(const QString& value) { m_electronicCard = value; }
    QString memberEntityStatusText() const { return m_memberEntityStatusText; }
    void setMemberEntityStatusText(const QString& value) { m_memberEntityStatusText = value; }
    QString levelValidTime() const { return m_levelValidTime; }
    void setLevelValidTime(const QString& value) { m_levelValidTime = value; }
    QString referrerCellphone() const { return m_referrerCellphone; }
    void setReferrerCellphone(const QString& value) { m_referrerCellphone = value; }
    QString entityCardActivatedTime() const { return m_entityCardActivatedTime; }
    void setEntityCardActivatedTime(const QString& value) { m_entityCardActivatedTime = value; }
    QString aliCardNumber() const { return m_aliCardNumber; }
    void setAliCardNumber(const QString& value) { m_aliCardNumber = value; }

private:
    int m_sex = 0;
    int m_levelId = 0;
    int m_levelSort = 0;
    int m_isDefault = 0;
    int m_cardCount = 0;
    int m_timesCardCount = 0;
    int m_isRechargeJump = 0;
    int m_consumeTimes = 0;
    qint64 m_memberId = 0;
    qint64 m_merchantId = 0;
    double m_remainAmount = 0.0;
    double m_spentAmount = 0.0;
    double m_baseAmount = 0.0;
    double m_giftAmount = 0.0;
    double m_upgradeAmount = 0.0;
    double m_spentPoint = 0.0;
    double m_remainPoint = 0.0;
    double m_experience = 0.0;
    double m_consumeAmount = 0.0;
    double m_costOfProduction = 0.0;
    double m_cashPledge = 0.0;
    QString m_cardNumber;
    QString m_oldCardNumber;
    QString m_chipNumber;
    QString m_nickname;
    QString m_cellphone;
    QString m_headImg;
    QString m_birthday;
    QString m_referrer;
    QString m_levelName;
    QString m_levelDescription;
    QString m_memberBenefits;
    QString m_backgroupUrl;
    QString m_bounsRule;
    QString m_createTime;
    QString m_activatedTime;
    QString m_remark;
    QString m_entityCardNumber;
    QString m_memberStatusText;
    QString m_electronicCard;
    QString m_memberEntityStatusText;
    QString m_levelValidTime;
    QString m_referrerCellphone;
    QString m_entityCardActivatedTime;
    QString m_aliCardNumber;
};
