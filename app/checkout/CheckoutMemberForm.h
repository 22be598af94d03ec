#pragma once

#include "ui/BaseForm.h"

#include <QHash>
#include <QPointer>
#include <QString>

class Button;
class KvListView;
class PayCardResult;
class PayData;
class QCheckBox;
class QComboBox;
class QHideEvent;
class QKeyEvent;
class QLabel;
class QListWidgetItem;
class QToolButton;
class TitleBar;

// "发现优惠券", member checkout: opened by the payment controller when the service found a member
// for the payment code. It shows the member, the service's discount calculation, the member's
// coupons, the points to spend and the member wallet; each change the cashier makes (a coupon
// chosen or dropped, points, wallet) is sent as a new calculation, and "确认支付(Enter)" hands the
// completed payment back to the controller. Esc or the close button abandons the payment.
//
// One calculation at a time, each answered once and tied to its PayData: answers for another or a
// deleted payment, or while the window is hidden, are dropped. A change made while a calculation
// is under way is sent when its answer arrives (the answer itself is then passed over), and
// "确认支付" waits ("正在计算优惠，请稍候") until the screen shows the answer to the last change. A
// failed calculation puts back the state of the last answer shown (chosen coupons, row
// selection, wallet, points), so that the screen, the chosen coupons and the payment agree.
//
// The coupon rows show the coupon records of the result that filled the list; the list owns
// them. The window owns its latest result and, until it is handed over, the PayData.
// A top-level form made once by the window switcher and never deleted.
class CheckoutMemberForm : public BaseForm {
    Q_OBJECT
public:
    explicit CheckoutMemberForm(QWidget* parent = nullptr);

    // The wait text of "确认支付" while a calculation is under way.
    static const QString CALCULATING_TEXT;

    // The payment being completed, and the latest result on screen.
    QPointer<PayData> payData;
    QPointer<PayCardResult> cardResult;
    // False while a result is being put on screen: the point widgets' own signals then start no
    // calculation.
    bool isReady = true;
    // Set at every show; cleared when the payment is handed over.
    bool dropPayDataOnHide = true;
    // The tender of the first result; sent whenever the wallet is not chosen.
    QString basePayType;

    // A calculation has been sent and not yet answered.
    bool isCalculating() const { return m_calculating; }

    TitleBar* widget = nullptr;
    QWidget* layoutMember = nullptr;
    QLabel* lbMemberName = nullptr;
    QLabel* btnCardId = nullptr;
    QLabel* lbMemberRemain = nullptr;
    QLabel* lbRemainPoint = nullptr;
    QLabel* lbMemberPhone = nullptr;
    QWidget* layoutPayType = nullptr;
    QToolButton* btnMemberPay = nullptr;
    QLabel* lbOrderAmount = nullptr;
    QLabel* lbAmount = nullptr;
    QLabel* lbCouponAmount = nullptr;
    QWidget* layoutMemberCoupon = nullptr;
    QLabel* lbMemberCoupon = nullptr;
    QWidget* layoutProductCoupon = nullptr;
    QLabel* lbProductCoupon = nullptr;
    QWidget* layoutPoint = nullptr;
    QCheckBox* cbUsePoint = nullptr;
    QComboBox* cbPoint = nullptr;
    QLabel* lbPointCoupon = nullptr;
    QLabel* lbCardCoupon = nullptr;
    KvListView* lv = nullptr;
    Button* btnPay = nullptr;

public slots:
    // The coupon rules for the list's current row (its data and item).
    void selectCouponCard(QObject* data, QListWidgetItem* item);
    // Opening: the payment and the first calculation result (JSON text of the reply's data).
    void findCouponCard(QString result, QPointer<PayData> payData);
    void on_btnPay_clicked();
    void on_btnClose_clicked();
    void on_btnMemberPay_clicked();
    void on_cbUsePoint_stateChanged(int state);
    void on_cbPoint_currentIndexChanged(int index);

protected:
    void initView() override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What a failed calculation puts back.
    struct Choice {
        QHash<qint64, bool> coupons;
        bool wallet = false;
        bool usePointChecked = false;
        int pointIndex = -1;
        bool payUsePoint = true;
        int payPoint = 0;
        QString payType;
        qint64 lastCouponId = 0;
    };

    void buildForm();
    // Takes the widgets' choices into the request and sends it, or marks it for sending once the
    // calculation under way is answered.
    void recalculate();
    void sendCalculation();
    // A result on screen; false (nothing changed) when the text is not a result with a breakdown.
    bool onCalculateSuccess(const QString& result, bool isRefresh);
    void onCalculateFail();
    // The request layer's answers, dropped unless they belong to the calculation under way.
    void onCalculationAnswered(QString result, bool isRefresh, QPointer<PayData> answered);
    void onCalculationFailed(QPointer<PayData> answered);
    bool isAnswerForMe(const QPointer<PayData>& answered, const char* kind) const;

    Choice currentChoice() const;
    void restore(const Choice& choice);
    // Selects each row's item exactly when its coupon is chosen, and restyles the rows.
    void syncRows();
    // Whether the points or tender on screen differ from what the request carries.
    bool choiceDiffersFromRequest() const;
    void updatePayButton();
    bool isChosen(qint64 couponId) const;
    bool anyChosen() const;

    bool m_calculating = false;
    bool m_changePending = false;
    bool m_restoring = false;
    // The choice of the last result shown.
    Choice m_shown;
};
