#include "SettingLogin.h"

#include "StoredPassword.h"
#include "model/NestedRecords.h"

SettingLogin::SettingLogin(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

void SettingLogin::setAccountList(const QVariantList& value) {
    m_accountList = value;
    m_accounts = NestedRecords::variantListToStringList(m_accountList);
}

void SettingLogin::rememberAccount(const QString& account) {
    m_accounts.removeAll(account);
    while (m_accounts.size() > MaxKeptAccounts)
        m_accounts.removeLast();
    m_accounts.prepend(account);
}

QString SettingLogin::password() const {
    return StoredPassword::decode(m_psw);
}

void SettingLogin::setPassword(const QString& plain) {
    m_psw = StoredPassword::encode(plain);
}

void SettingLogin::syncProperties() {
    m_accountList.clear();
    for (const QString& name : qAsConst(m_accounts))
        m_accountList.append(name);
}
