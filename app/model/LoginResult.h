#pragma once

#include "AgentInfo.h"
#include "DepositInfo.h"
#include "MerchantInfo.h"
#include "NestedRecords.h"
#include "OemInfo.h"
#include "ShopInfo.h"
#include "ShopMallSettingInfo.h"
#include "TicketAdvertisementInfo.h"
#include "UserInfo.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The login reply: the tokens and the logged-in staff member, shop, agent, merchant,
// branding, receipt advertisement, deposit options and mall modules as live children.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class LoginResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(int refreshTokenExpiresIn READ refreshTokenExpiresIn WRITE setRefreshTokenExpiresIn)
    Q_PROPERTY(int accessTokenExpiresIn READ accessTokenExpiresIn WRITE setAccessTokenExpiresIn)
    Q_PROPERTY(QString accessToken READ accessToken WRITE setAccessToken)
    Q_PROPERTY(QString refreshToken READ refreshToken WRITE setRefreshToken)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(QVariantMap userInfo READ userInfo WRITE setUserInfo)
    Q_PROPERTY(QVariantMap shopInfo READ shopInfo WRITE setShopInfo)
    Q_PROPERTY(QVariantMap agentInfo READ agentInfo WRITE setAgentInfo)
    Q_PROPERTY(QVariantMap merchantInfo READ merchantInfo WRITE setMerchantInfo)
    Q_PROPERTY(QVariantMap oemInfo READ oemInfo WRITE setOemInfo)
    Q_PROPERTY(
        QVariantMap ticketAdvertisementInfo READ ticketAdvertisementInfo WRITE setTicketAdvertisementInfo)
    Q_PROPERTY(QVariantMap depositInfo READ depositInfo WRITE setDepositInfo)
    Q_PROPERTY(QVariantMap shopMallSetting READ shopMallSetting WRITE setShopMallSetting)

public:
    explicit LoginResult(QObject* parent = nullptr);

    int refreshTokenExpiresIn() const { return m_refreshTokenExpiresIn; }
    void setRefreshTokenExpiresIn(int value) { m_refreshTokenExpiresIn = value; }
    int accessTokenExpiresIn() const { return m_accessTokenExpiresIn; }
    void setAccessTokenExpiresIn(int value) { m_accessTokenExpiresIn = value; }
    QString accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& value) { m_accessToken = value; }
    QString refreshToken() const { return m_refreshToken; }
    void setRefreshToken(const QString& value) { m_refreshToken = value; }
    QString status() const { return m_status; }
    void setStatus(const QString& value) { m_status = value; }
    QVariantMap userInfo() const { return m_userInfo.map(); }
    void setUserInfo(const QVariantMap& value);
    Q_INVOKABLE void bindUserInfo(const QJsonValue& value);
    QPointer<UserInfo> userInfoObject() const { return m_userInfo.object(); }
    QVariantMap shopInfo() const { return m_shopInfo.map(); }
    void setShopInfo(const QVariantMap& value);
    Q_INVOKABLE void bindShopInfo(const QJsonValue& value);
    QPointer<ShopInfo> shopInfoObject() const { return m_shopInfo.object(); }
    QVariantMap agentInfo() const { return m_agentInfo.map(); }
    void setAgentInfo(const QVariantMap& value);
    Q_INVOKABLE void bindAgentInfo(const QJsonValue& value);
    QPointer<AgentInfo> agentInfoObject() const { return m_agentInfo.object(); }
    QVariantMap merchantInfo() const { return m_merchantInfo.map(); }
    void setMerchantInfo(const QVariantMap& value);
    Q_INVOKABLE void bindMerchantInfo(const QJsonValue& value);
    QPointer<MerchantInfo> merchantInfoObject() const { return m_merchantInfo.object(); }
    QVariantMap oemInfo() const { return m_oemInfo.map(); }
    void setOemInfo(const QVariantMap& value);
    Q_INVOKABLE void bindOemInfo(const QJsonValue& value);
    QPointer<OemInfo> oemInfoObject() const { return m_oemInfo.object(); }
    QVariantMap ticketAdvertisementInfo() const { return m_ticketAdvertisementInfo.map(); }
    void setTicketAdvertisementInfo(const QVariantMap& value);
    Q_INVOKABLE void bindTicketAdvertisementInfo(const QJsonValue& value);
    QPointer<TicketAdvertisementInfo> ticketAdvertisementInfoObject() const {
        return m_ticketAdvertisementInfo.object();
    }
    QVariantMap depositInfo() const { return m_depositInfo.map(); }
    void setDepositInfo(const QVariantMap& value);
    Q_INVOKABLE void bindDepositInfo(const QJsonValue& value);
    QPointer<DepositInfo> depositInfoObject() const { return m_depositInfo.object(); }
    QVariantMap shopMallSetting() const { return m_shopMallSetting.map(); }
    void setShopMallSetting(const QVariantMap& value);
    Q_INVOKABLE void bindShopMallSetting(const QJsonValue& value);
    QPointer<ShopMallSettingInfo> shopMallSettingObject() const { return m_shopMallSetting.object(); }

private:
    int m_refreshTokenExpiresIn = 0;
    int m_accessTokenExpiresIn = 0;
    QString m_accessToken;
    QString m_refreshToken;
    QString m_status;
    NestedRecords::ChildRecord<UserInfo> m_userInfo;
    NestedRecords::ChildRecord<ShopInfo> m_shopInfo;
    NestedRecords::ChildRecord<AgentInfo> m_agentInfo;
    NestedRecords::ChildRecord<MerchantInfo> m_merchantInfo;
    NestedRecords::ChildRecord<OemInfo> m_oemInfo;
    NestedRecords::ChildRecord<TicketAdvertisementInfo> m_ticketAdvertisementInfo;
    NestedRecords::ChildRecord<DepositInfo> m_depositInfo;
    NestedRecords::ChildRecord<ShopMallSettingInfo> m_shopMallSetting;
};
