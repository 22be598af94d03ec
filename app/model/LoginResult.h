#pragma once

#include "AgentInfo.h"
#include "DepositInfo.h"
#include "MerchantInfo.h"
#include "OemInfo.h"
#include "ShopInfo.h"
#include "ShopMallSettingInfo.h"
#include "TicketAdvertisementInfo.h"
#include "UserInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The login reply: the tokens and the logged-in staff member, shop, agent, merchant,
// branding, receipt advertisement, deposit options and mall modules as live children.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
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
    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& value);
    QPointer<UserInfo> userInfoObject() const { return m_userInfoObject; }
    QVariantMap shopInfo() const { return m_shopInfo; }
    void setShopInfo(const QVariantMap& value);
    QPointer<ShopInfo> shopInfoObject() const { return m_shopInfoObject; }
    QVariantMap agentInfo() const { return m_agentInfo; }
    void setAgentInfo(const QVariantMap& value);
    QPointer<AgentInfo> agentInfoObject() const { return m_agentInfoObject; }
    QVariantMap merchantInfo() const { return m_merchantInfo; }
    void setMerchantInfo(const QVariantMap& value);
    QPointer<MerchantInfo> merchantInfoObject() const { return m_merchantInfoObject; }
    QVariantMap oemInfo() const { return m_oemInfo; }
    void setOemInfo(const QVariantMap& value);
    QPointer<OemInfo> oemInfoObject() const { return m_oemInfoObject; }
    QVariantMap ticketAdvertisementInfo() const { return m_ticketAdvertisementInfo; }
    void setTicketAdvertisementInfo(const QVariantMap& value);
    QPointer<TicketAdvertisementInfo> ticketAdvertisementInfoObject() const {
        return m_ticketAdvertisementInfoObject;
    }
    QVariantMap depositInfo() const { return m_depositInfo; }
    void setDepositInfo(const QVariantMap& value);
    QPointer<DepositInfo> depositInfoObject() const { return m_depositInfoObject; }
    QVariantMap shopMallSetting() const { return m_shopMallSetting; }
    void setShopMallSetting(const QVariantMap& value);
    QPointer<ShopMallSettingInfo> shopMallSettingObject() const { return m_shopMallSettingObject; }

private:
    int m_refreshTokenExpiresIn = 0;
    int m_accessTokenExpiresIn = 0;
    QString m_accessToken;
    QString m_refreshToken;
    QString m_status;
    QPointer<UserInfo> m_userInfoObject;
    QVariantMap m_userInfo;
    QPointer<ShopInfo> m_shopInfoObject;
    QVariantMap m_shopInfo;
    QPointer<AgentInfo> m_agentInfoObject;
    QVariantMap m_agentInfo;
    QPointer<MerchantInfo> m_merchantInfoObject;
    QVariantMap m_merchantInfo;
    QPointer<OemInfo> m_oemInfoObject;
    QVariantMap m_oemInfo;
    QPointer<TicketAdvertisementInfo> m_ticketAdvertisementInfoObject;
    QVariantMap m_ticketAdvertisementInfo;
    QPointer<DepositInfo> m_depositInfoObject;
    QVariantMap m_depositInfo;
    QPointer<ShopMallSettingInfo> m_shopMallSettingObject;
    QVariantMap m_shopMallSetting;
};
