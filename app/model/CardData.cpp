#include "CardData.h"

CardData::CardData(QObject* parent) : QObject(parent) {}

void CardData::setCardList(const QVariantList& value) {
    m_cardList.set(this, value);
}

void CardData::bindCardList(const QJsonValue& value) {
    m_cardList.bind(this, value);
}
