#include "ShopMallSettingInfo.h"

#include "NestedRecords.h"

ShopMallSettingInfo::ShopMallSettingInfo(QObject* parent) : QObject(parent) {}

void ShopMallSettingInfo::setModule(const QVariantList& value) {
    m_module = value;
    m_moduleTexts = NestedRecords::variantListToStringList(m_module);
}
