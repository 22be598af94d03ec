#pragma once

#include "ui/BaseAdapter.h"

#include <QString>
#include <QStringList>

class CardCouponData;
class QLabel;
class QPushButton;

// One coupon in the member checkout page's list: its title, its terms and, for a coupon that
// cannot be used now, "不可用原因", which lists why. The card's look follows the row's focus and
// its list item's selection through the style sheet's QWidget#couponCard rules (by whatsThis:
// "un_select", "select", "focus", "select_focus"). The row's selection is its list item's.
class CouponCardAdapter : public BaseAdapter {
    Q_OBJECT
    Q_PROPERTY(bool select READ select WRITE setSelect)
public:
    // The list argument is not used: the list view takes the row over as an item widget.
    explicit CouponCardAdapter(QWidget* list = nullptr);

    bool select() const { return m_select; }
    void setSelect(bool value) { m_select = value; }

    // The coupon the row shows (null when it is gone).
    CardCouponData* coupon() const;

    // Fills the row from its coupon and selects its item when the coupon is among the chosen
    // ones (CacheManage::selectedCoupons). The index is not used.
    void bindData(int index) override;
    void refreshStyle() override;
    void setFocusState(int state) override;

    // The terms line of a coupon: "满%1可使用，%2" for CASH, "%1，%2" for DISCOUNT, the coupon's
    // own text for other kinds.
    static QString contentText(const CardCouponData& coupon);
    // The numbered reasons of the pop-up: "1、…\n2、…\n".
    static QString reasonText(const QStringList& reasons);
    // The whatsThis of the card for a focus flag and a selection.
    static QString cardState(bool focused, bool selected);

    QWidget* couponCard = nullptr;
    QLabel* lbTitle = nullptr;
    QLabel* lbContent = nullptr;
    QPushButton* btnReason = nullptr;

public slots:
    void on_btnReason_clicked();

private:
    bool isItemSelected() const;

    bool m_select = false;
};
