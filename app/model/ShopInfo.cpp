#include "ShopInfo.h"

#include "NestedRecords.h"

ShopInfo::ShopInfo(QObject* parent) : QObject(parent) {}

void ShopInfo::setBusinessTimes(const QVariantList& value) {
    m_businessTimes = value;
    m_businessTimeTexts = NestedRecords::variantListToStringList(m_businessTimes);
}

void ShopInfo::setPhotoList(const QVariantList& value) {
    m_photoList = value;
    m_photoTexts = NestedRecords::variantListToStringList(m_photoList);
}
