#pragma once

#include "AutoCheckoutData.h"
#include "AutoCheckoutScript.h"
#include "BaseSetting.h"

#include <QPointer>
#include <QVariantMap>

// Replaying key strokes and mouse clicks into the POS after a payment: section
// [SettingAutoCheckout]. The five tender scripts are live children (scripts, children of this
// object); the five maps are their stored form.
class SettingAutoCheckout : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(QVariantMap wxData READ wxData WRITE setWxData)
    Q_PROPERTY(QVariantMap aliData READ aliData WRITE setAliData)
    Q_PROPERTY(QVariantMap memberData READ memberData WRITE setMemberData)
    Q_PROPERTY(QVariantMap unionData READ unionData WRITE setUnionData)
    Q_PROPERTY(QVariantMap cashData READ cashData WRITE setCashData)
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen)
    Q_PROPERTY(bool allCheckout READ allCheckout WRITE setAllCheckout)
    Q_PROPERTY(bool shieldKeyboard READ shieldKeyboard WRITE setShieldKeyboard)

public:
    // The tenders with a script, in the order of the keys and of the settings page.
    enum Tender { TenderWx = 0, TenderAli = 1, TenderMember = 2, TenderUnion = 3, TenderCash = 4 };
    static constexpr int TenderCount = 5;

    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingAutoCheckout(QObject* parent = nullptr);

    QVariantMap wxData() const { return m_data[TenderWx]; }
    void setWxData(const QVariantMap& value) { writeScript(TenderWx, value); }
    QVariantMap aliData() const { return m_data[TenderAli]; }
    void setAliData(const QVariantMap& value) { writeScript(TenderAli, value); }
    QVariantMap memberData() const { return m_data[TenderMember]; }
    void setMemberData(const QVariantMap& value) { writeScript(TenderMember, value); }
    QVariantMap unionData() const { return m_data[TenderUnion]; }
    void setUnionData(const QVariantMap& value) { writeScript(TenderUnion, value); }
    QVariantMap cashData() const { return m_data[TenderCash]; }
    void setCashData(const QVariantMap& value) { writeScript(TenderCash, value); }
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool value) { m_isOpen = value; }
    // The script also runs after a payment whose checkout page was called up by hand.
    bool allCheckout() const { return m_allCheckout; }
    void setAllCheckout(bool value) { m_allCheckout = value; }
    // The physical keyboard is blocked while a script is replayed.
    bool shieldKeyboard() const { return m_shieldKeyboard; }
    void setShieldKeyboard(bool value) { m_shieldKeyboard = value; }

    // The live script of a tender (Tender); null when it does not exist or the index is outside.
    QPointer<AutoCheckoutData> script(int tender) const;
    QPointer<AutoCheckoutData> wxDataObject() const { return m_scripts[TenderWx]; }
    QPointer<AutoCheckoutData> aliDataObject() const { return m_scripts[TenderAli]; }
    QPointer<AutoCheckoutData> memberDataObject() const { return m_scripts[TenderMember]; }
    QPointer<AutoCheckoutData> unionDataObject() const { return m_scripts[TenderUnion]; }
    QPointer<AutoCheckoutData> cashDataObject() const { return m_scripts[TenderCash]; }

    // A plain copy of a tender's script for the replay; not valid when there is none.
    AutoCheckoutScript scriptSnapshot(int tender) const;

    // Creates the missing scripts and gives each its ten steps.
    void ensureData();
    // Each script's syncProperties(), then the five maps from the scripts; a missing script leaves
    // its key as it is.
    void syncProperties() override;

private:
    void writeScript(int tender, const QVariantMap& value);

    QPointer<AutoCheckoutData> m_scripts[TenderCount];
    QVariantMap m_data[TenderCount];
    bool m_isOpen = false;
    bool m_allCheckout = false;
    bool m_shieldKeyboard = true;
};
