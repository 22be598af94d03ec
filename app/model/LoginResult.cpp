#include "LoginResult.h"

#include "NestedRecords.h"

LoginResult::LoginResult(QObject* parent) : QObject(parent) {}

void LoginResult::setUserInfo(const QVariantMap& value) {
    m_userInfo.set(this, value);
}

void LoginResult::bindUserInfo(const QJsonValue& value) {
    m_userInfo.bind(this, value);
}

void LoginResult::setShopInfo(const QVariantMap& value) {
    m_shopInfo.set(this, value);
}

void LoginResult::bindShopInfo(const QJsonValue& value) {
    m_shopInfo.bind(this, value);
}

void LoginResult::setAgentInfo(const QVariantMap& value) {
    m_agentInfo.set(this, value);
}

void LoginResult::bindAgentInfo(const QJsonValue& value) {
    m_agentInfo.bind(this, value);
}

void LoginResult::setMerchantInfo(const QVariantMap& value) {
    m_merchantInfo.set(this, value);
}

void LoginResult::bindMerchantInfo(const QJsonValue& value) {
    m_merchantInfo.bind(this, value);
}

void LoginResult::setOemInfo(const QVariantMap& value) {
    m_oemInfo.set(this, value);
}

void LoginResult::bindOemInfo(const QJsonValue& value) {
    m_oemInfo.bind(this, value);
}

void LoginResult::setTicketAdvertisementInfo(const QVariantMap& value) {
    m_ticketAdvertisementInfo.set(this, value);
}

void LoginResult::bindTicketAdvertisementInfo(const QJsonValue& value) {
    m_ticketAdvertisementInfo.bind(this, value);
}

void LoginResult::setDepositInfo(const QVariantMap& value) {
    m_depositInfo.set(this, value);
}

void LoginResult::bindDepositInfo(const QJsonValue& value) {
    m_depositInfo.bind(this, value);
}

void LoginResult::setShopMallSetting(const QVariantMap& value) {
    m_shopMallSetting.set(this, value);
}

void LoginResult::bindShopMallSetting(const QJsonValue& value) {
    m_shopMallSetting.bind(this, value);
}
