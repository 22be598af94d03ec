#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The mall modules enabled for the shop.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class ShopMallSettingInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList module READ module WRITE setModule)

public:
    explicit ShopMallSettingInfo(QObject* parent = nullptr);

    QVariantList module() const { return m_module; }
    void setModule(const QVariantList& value);
    QStringList moduleTexts() const { return m_moduleTexts; }

private:
    QStringList m_moduleTexts;
    QVariantList m_module;
};
