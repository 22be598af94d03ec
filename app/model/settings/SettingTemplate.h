#pragma once

#include "BaseSetting.h"
#include "QPrintData.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

// The cashier's edits of the payment-voucher template: section [SettingTemplate]. The edited
// lines are live children (checkoutTempalteObjects()); checkoutTempalte (spelled so in the file)
// is their stored list.
class SettingTemplate : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(QVariantList checkoutTempalte READ checkoutTempalte WRITE setCheckoutTempalte)

public:
    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingTemplate(QObject* parent = nullptr);

    QVariantList checkoutTempalte() const { return m_checkoutTempalte; }
    // Stores the list and replaces the live lines by one new line (a child) per element.
    void setCheckoutTempalte(const QVariantList& value);

    QList<QPointer<QPrintData>> checkoutTempalteObjects() const { return m_checkoutTempalteObjects; }

    // checkoutTempalte = the live lines' maps.
    void syncProperties() override;

private:
    QList<QPointer<QPrintData>> m_checkoutTempalteObjects;
    QVariantList m_checkoutTempalte;
};
