#include "SettingProxy.h"

#include "StoredPassword.h"

SettingProxy::SettingProxy(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

QString SettingProxy::password() const {
    return StoredPassword::decode(m_psw);
}

void SettingProxy::setPassword(const QString& plain) {
    m_psw = StoredPassword::encode(plain);
}
