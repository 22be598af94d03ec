#include "SettingCheckout.h"
#include "SettingScan.h"
#include "SettingSystem.h"

SettingCheckout::SettingCheckout(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

SettingScan::SettingScan(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

SettingSystem::SettingSystem(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}
