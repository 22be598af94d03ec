#include "PayData.h"

PayData::PayData(QObject* parent) : QObject(parent) {}

void PayData::buildCardList(const QHash<qint64, bool>& selectedCoupons) {
    QVariantList cards;
    const QHash<qint64, bool> selection = selectedCoupons;
    for (auto it = selection.constBegin(); it != selection.constEnd(); ++it) {
        if (it.value())
            cards.append(QVariantMap{
                {QStringLiteral("cardMemberRelationId"), QVariant::fromValue<qlonglong>(it.key())}});
    }
    m_cardList = cards;
}
