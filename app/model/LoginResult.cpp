#include "LoginResult.h"

#include "NestedRecords.h"

LoginResult::LoginResult(QObject* parent) : QObject(parent) {}

void LoginResult::setUserInfo(const QVariantMap& value) {
    m_userInfo = value;
    NestedRecords::rebuildChild(this, m_userInfoObject, m_userInfo);
}

void LoginResult::setShopInfo(const QVariantMap& value) {
    m_shopInfo = value;
    NestedRecords::rebuildChild(this, m_shopInfoObject, m_shopInfo);
}

void LoginResult::setAgentInfo(const QVariantMap& value) {
    m_agentInfo = value;
    NestedRecords::rebuildChild(this, m_agentInfoObject, m_agentInfo);
}

void LoginResult::setMerchantInfo(const QVariantMap& value) {
    m_merchantInfo = value;
    NestedRecords::rebuildChild(this, m_merchantInfoObject, m_merchantInfo);
}

void LoginResult::setOemInfo(const QVariantMap& value) {
    m_oemInfo = value;
    NestedRecords::rebuildChild(this, m_oemInfoObject, m_oemInfo);
}

void LoginResult::setTicketAdvertisementInfo(const QVariantMap& value) {
    m_ticketAdvertisementInfo = value;
    NestedRecords::rebuildChild(this, m_ticketAdvertisementInfoObject, m_ticketAdvertisementInfo);
}

void LoginResult::setDepositInfo(const QVariantMap& value) {
    m_depositInfo = value;
    NestedRecords::rebuildChild(this, m_depositInfoObject, m_depositInfo);
}

void LoginResult::setShopMallSetting(const QVariantMap& value) {
    m_shopMallSetting = value;
    NestedRecords::rebuildChild(this, m_shopMallSettingObject, m_shopMallSetting);
}
