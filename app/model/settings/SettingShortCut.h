#pragma once

#include "BaseSetting.h"
#include "HotkeyData.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

// The hot keys set by the cashier: section [SettingShortCut]. The keys are live children
// (listObjects()); list is their stored list.
class SettingShortCut : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(QVariantList list READ list WRITE setList)

public:
    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingShortCut(QObject* parent = nullptr);

    QVariantList list() const { return m_list; }
    // Stores the list and replaces the live keys by one new key (a child) per element.
    void setList(const QVariantList& value);

    QList<QPointer<HotkeyData>> listObjects() const { return m_listObjects; }

    // list = the live keys' maps.
    void syncProperties() override;

private:
    QList<QPointer<HotkeyData>> m_listObjects;
    QVariantList m_list;
};
