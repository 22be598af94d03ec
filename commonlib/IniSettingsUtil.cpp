#include "IniSettingsUtil.h"

void IniSettingsUtil::settings_init(const QString& path) {
    m_settings = QSharedPointer<QSettings>::create(path, QSettings::IniFormat);
    m_settings->setIniCodec("UTF-8");
}

QString IniSettingsUtil::getValue(const QString& group, const QString& key) const {
    if (!m_settings)
        return QString();
    return m_settings->value(QStringLiteral("%1/%2").arg(group, key)).toString();
}

void IniSettingsUtil::setValue(const QString& group, const QString& key, const QString& value) {
    if (!m_settings)
        return;
    m_settings->beginGroup(group);
    m_settings->setValue(key, value);
    m_settings->endGroup();
}

void IniSettingsUtil::removeKey(const QString& group, const QString& key) {
    if (!m_settings)
        return;
    m_settings->beginGroup(group);
    m_settings->remove(key);
    m_settings->endGroup();
}

void IniSettingsUtil::removeNode(const QString& group) {
    if (!m_settings)
        return;
    m_settings->remove(group);
}

bool IniSettingsUtil::sync() {
    if (!m_settings)
        return false;
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
