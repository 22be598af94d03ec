#include "CheckoutMemberForm.h"

#include "CheckoutChildForm.h"
#include "CouponCardAdapter.h"
#include "MainLogic.h"

#include "model/JsonBinding.h"
#include "model/PayCardResult.h"
#include "model/PayData.h"
#include "model/PayTypeTable.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvListView.h"
#include "ui/KvUiManage.h"
#include "ui/TitleBar.h"
#include "ui/TitledColumn.h"
#include "ui/Toast.h"

#include "MathUtil.h"
#include "VirtualKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

const QString CheckoutMemberForm::CALCULATING_TEXT = QStringLiteral("正在计算优惠，请稍候");

namespace {

constexpr int kEnter = 13;
constexpr int kKeyD = 68;
const QString kPayText = QStringLiteral("确认支付(Enter)");
const QString kPayDataError = QStringLiteral("结账数据异常，请重试");
const QString kCouponDataError = QStringLiteral("优惠券数据异常，请重试");
const QString kMemberDataError = QStringLiteral("会员数据异常，请重试");
const QString kBalanceShort = QStringLiteral("当前会员余额不足，请取消勾选或按【D】取消使用会员钱包支付");
const QString kTimeDiscountNotice =
    QStringLiteral("当前优惠券不能与分时优惠叠加使用，\n如需使用分时优惠，请勿使用此券。");
const QString kZeroMoney = QStringLiteral("￥0.00");

void toast(const QString& text) {
    Toast::showTip(text, 0, false);
}

QString money(double value) {
    return QStringLiteral("￥%1").arg(MathUtil::toDecimalString(value, 2));
}

QString discount(double value) {
    return QStringLiteral("-￥%1").arg(MathUtil::toDecimalString(value, 2));
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Member and coupon texts come from the service.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* makeMoneyLabel(QWidget* parent, const char* name, const QString& text) {
    QLabel* label = makeLabel(parent, name, text);
    label->setStyleSheet(QStringLiteral("color:red;"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A row of a caption and a discount on the right.
QWidget* makeDiscountRow(QWidget* parent, const char* name, const QString& caption, const char* labelName,
                         QLabel** label) {
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeLabel(row, "", caption));
    layout->addStretch(1);
    *label = makeMoneyLabel(row, labelName, discount(0));
    layout->addWidget(*label);
    return row;
}

double number(const QString& text) {
    return text.trimmed().toDouble();
}

} // namespace

CheckoutMemberForm::CheckoutMemberForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("CheckoutMemberForm"));
    buildForm();
    initForm();
    KvUiManage* bus = KvUiManage::getInstance();
    connect(bus, &KvUiManage::find_coupon_card, this, &CheckoutMemberForm::findCouponCard);
    connect(bus, &KvUiManage::calculate_coupon_success, this, &CheckoutMemberForm::onCalculationAnswered);
    connect(bus, &KvUiManage::calculate_coupon_fail, this, &CheckoutMemberForm::onCalculationFailed);
    connect(lv, &KvListView::clickItem, this, &CheckoutMemberForm::selectCouponCard);
}

void CheckoutMemberForm::buildForm() {
    const TitledColumn frame = TitledColumn::make(this, "widget", QStringLiteral("发现优惠券"), 9);
    widget = frame.titleBar;
    QVBoxLayout* column = frame.column;
    column->setSpacing(4); // room for the coupon list
    QWidget* central = centralWidget();

    // The member.
    layoutMember = new QWidget(central);
    layoutMember->setObjectName(QStringLiteral("layoutMember"));
    layoutMember->setAttribute(Qt::WA_StyledBackground, true);
    layoutMember->setStyleSheet(QStringLiteral("#layoutMember{background-color:#F7F7F7;}"));
    auto* member = new QGridLayout(layoutMember);
    member->setContentsMargins(9, 6, 9, 6);
    member->setVerticalSpacing(4);
    lbMemberName = makeLabel(layoutMember, "lbMemberName", QStringLiteral("会员名："));
    btnCardId = makeLabel(layoutMember, "btnCardId", QStringLiteral("卡号："));
    auto* remain = new QHBoxLayout();
    remain->setSpacing(0);
    remain->addWidget(makeLabel(layoutMember, "label_2", QStringLiteral("余额：")));
    lbMemberRemain = makeMoneyLabel(layoutMember, "lbMemberRemain", QString());
    lbMemberRemain->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    remain->addWidget(lbMemberRemain, 1);
    lbRemainPoint = makeLabel(layoutMember, "lbRemainPoint", QStringLiteral("积分：0"));
    lbRemainPoint->setAlignment(Qt::AlignCenter);
    lbRemainPoint->setStyleSheet(QStringLiteral("color:red;"));
    lbMemberPhone = makeLabel(layoutMember, "lbMemberPhone", QStringLiteral("手机："));
    member->addWidget(lbMemberName, 0, 0);
    member->addWidget(btnCardId, 0, 1);
    member->addLayout(remain, 1, 0);
    member->addWidget(lbRemainPoint, 1, 1);
    member->addWidget(lbMemberPhone, 2, 0, 1, 2);
    column->addWidget(layoutMember);

    // The wallet and the amounts.
    auto* amounts = new QHBoxLayout();
    amounts->setSpacing(9);
    layoutPayType = new QWidget(central);
    layoutPayType->setObjectName(QStringLiteral("layoutPayType"));
    auto* payType = new QVBoxLayout(layoutPayType);
    payType->setContentsMargins(0, 0, 0, 0);
    btnMemberPay = new QToolButton(layoutPayType);
    btnMemberPay->setObjectName(QStringLiteral("btnMemberPay"));
    btnMemberPay->setCheckable(true);
    btnMemberPay->setAutoRaise(true);
    btnMemberPay->setText(QStringLiteral("会员钱包\n(D)"));
    btnMemberPay->setIcon(
        QIcon(QStringLiteral(":/image/Resources/image/pay_member_wallet_hand_over_icon.png")));
    btnMemberPay->setIconSize(QSize(28, 28));
    btnMemberPay->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnMemberPay->setWhatsThis(QStringLiteral("common"));
    btnMemberPay->setFocusPolicy(Qt::NoFocus);
    btnMemberPay->setMinimumSize(84, 66);
    payType->addWidget(btnMemberPay);
    amounts->addWidget(layoutPayType);

    auto* totals = new QGridLayout();
    totals->setVerticalSpacing(2);
    QFont big;
    big.setPointSize(14);
    big.setBold(true);
    totals->addWidget(makeLabel(central, "label_7", QStringLiteral("实收")), 0, 0);
    lbOrderAmount = makeMoneyLabel(central, "lbOrderAmount", kZeroMoney);
    lbOrderAmount->setFont(big);
    totals->addWidget(lbOrderAmount, 0, 1);
    totals->addWidget(makeLabel(central, "label_6", QStringLiteral("应收")), 1, 0);
    lbAmount = makeMoneyLabel(central, "lbAmount", kZeroMoney);
    totals->addWidget(lbAmount, 1, 1);
    totals->addWidget(makeLabel(central, "label_9", QStringLiteral("优惠合计")), 2, 0);
    lbCouponAmount = makeMoneyLabel(central, "lbCouponAmount", discount(0));
    totals->addWidget(lbCouponAmount, 2, 1);
    totals->setColumnStretch(1, 1);
    amounts->addLayout(totals, 1);
    column->addLayout(amounts);

    // The discounts.
    layoutMemberCoupon = makeDiscountRow(central, "layoutMemberCoupon", QStringLiteral("会员折扣"),
                                         "lbMemberCoupon", &lbMemberCoupon);
    column->addWidget(layoutMemberCoupon);
    layoutProductCoupon = makeDiscountRow(central, "layoutProductCoupon", QStringLiteral("分时优惠"),
                                          "lbProductCoupon", &lbProductCoupon);
    column->addWidget(layoutProductCoupon);

    layoutPoint = new QWidget(central);
    layoutPoint->setObjectName(QStringLiteral("layoutPoint"));
    auto* point = new QHBoxLayout(layoutPoint);
    point->setContentsMargins(0, 0, 0, 0);
    cbUsePoint = new QCheckBox(QStringLiteral("使用"), layoutPoint);
    cbUsePoint->setObjectName(QStringLiteral("cbUsePoint"));
    cbUsePoint->setFocusPolicy(Qt::NoFocus);
    cbPoint = new QComboBox(layoutPoint);
    cbPoint->setObjectName(QStringLiteral("cbPoint"));
    cbPoint->setMinimumWidth(90);
    cbPoint->setFocusPolicy(Qt::NoFocus);
    point->addWidget(cbUsePoint);
    point->addWidget(cbPoint);
    point->addWidget(makeLabel(layoutPoint, "label_8", QStringLiteral("积分抵扣")));
    point->addStretch(1);
    lbPointCoupon = makeMoneyLabel(layoutPoint, "lbPointCoupon", discount(0));
    point->addWidget(lbPointCoupon);
    column->addWidget(layoutPoint);

    column->addWidget(
        makeDiscountRow(central, "widget_9", QStringLiteral("可用优惠券"), "lbCardCoupon", &lbCardCoupon));

    lv = new KvListView(central);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setSpacing(3);
    lv->setViewMode(QListView::IconMode);
    lv->setSelectionMode(QAbstractItemView::MultiSelection);
    lv->setFocusPolicy(Qt::TabFocus);
    lv->setFrameShape(QFrame::NoFrame);
    lv->columnCount = 1;
    column->addWidget(lv, 1);

    btnPay = new Button(kPayText, central);
    btnPay->setObjectName(QStringLiteral("btnPay"));
    btnPay->setMinimumSize(150, 32);
    btnPay->setFocusPolicy(Qt::NoFocus);
    column->addWidget(btnPay, 0, Qt::AlignHCenter);

    QMetaObject::connectSlotsByName(this);
}

// ---- opening ------------------------------------------------------------------------------------

void CheckoutMemberForm::initView() {
    dropPayDataOnHide = true;
    lv->clearItems();
    lbMemberName->setText(QStringLiteral("会员名："));
    btnCardId->setText(QStringLiteral("卡号："));
    lbMemberRemain->clear();
    lbRemainPoint->setText(QStringLiteral("积分："));
    lbMemberPhone->setText(QStringLiteral("手机："));
    layoutPoint->hide();
}

void CheckoutMemberForm::findCouponCard(QString result, QPointer<PayData> request) {
    payData = request;
    CacheManage::getInstance()->selectedCoupons.clear();
    m_calculating = false;
    m_changePending = false;
    m_shown = currentChoice();
    updatePayButton();
    if (!onCalculateSuccess(result, false))
        toast(kCouponDataError);
}

// ---- calculations -------------------------------------------------------------------------------

void CheckoutMemberForm::recalculate() {
    if (!isReady)
        return;
    if (!payData) {
        toast(kPayDataError);
        return;
    }
    if (cbUsePoint->isEnabled()) {
        payData->setUsePoint(cbUsePoint->isChecked());
        payData->setPoint(cbPoint->currentIndex() >= 0 ? cbPoint->currentText().toInt() : 0);
    }
    payData->setPayType(btnMemberPay->isChecked() ? PayTypeTable::MEMBER_WALLET : basePayType);
    if (m_calculating) {
        // Sent once the calculation under way is answered.
        m_changePending = true;
        return;
    }
    sendCalculation();
}

void CheckoutMemberForm::sendCalculation() {
    m_calculating = true;
    updatePayButton();
    HttpAction::getInstance()->couponStatic(payData);
}

bool CheckoutMemberForm::isAnswerForMe(const QPointer<PayData>& answered, const char* kind) const {
    if (!isVisible() || !payData || answered != payData || !m_calculating) {
        qInfo("member checkout: a calculation %s that no payment on screen waits for is dropped", kind);
        return false;
    }
    return true;
}

void CheckoutMemberForm::onCalculationAnswered(QString result, bool isRefresh, QPointer<PayData> answered) {
    if (!isAnswerForMe(answered, "answer"))
        return;
    m_calculating = false;
    if (m_changePending) {
        // The cashier changed something meanwhile: this answer is already out of date.
        m_changePending = false;
        sendCalculation();
        return;
    }
    updatePayButton();
    if (!onCalculateSuccess(result, isRefresh)) {
        qCritical("member checkout: a calculation answer without a discount breakdown");
        toast(kCouponDataError);
        onCalculateFail();
    }
}

void CheckoutMemberForm::onCalculationFailed(QPointer<PayData> answered) {
    if (!isAnswerForMe(answered, "failure"))
        return;
    m_calculating = false;
    m_changePending = false;
    updatePayButton();
    onCalculateFail();
}

void CheckoutMemberForm::onCalculateFail() {
    // The last result shown stays; the choices go back to it.
    restore(m_shown);
}

bool CheckoutMemberForm::onCalculateSuccess(const QString& result, bool isRefresh) {
    auto* parsed = new PayCardResult();
    if (!jsonToQObject(result, parsed) || !parsed->discountParamsObject() ||
        parsed->discountParams().isEmpty()) {
        delete parsed;
        return false;
    }
    isReady = false;
    delete cardResult.data();
    cardResult = parsed;
    const DiscountParams& breakdown = *parsed->discountParamsObject();
    const QPointer<MemberInfo> memberInfo =
        parsed->memberInfo().isEmpty() ? nullptr : parsed->memberInfoObject();

    if (payData) {
        payData->setIncomeAmount(MathUtil::toDecimalString(breakdown.incomeAmount(), 2));
        payData->setMemberId(memberInfo ? memberInfo->id() : 0);
    }
    lbOrderAmount->setText(money(breakdown.incomeAmount()));
    lbAmount->setText(
        QStringLiteral("￥%1").arg(MathUtil::toDecimalString(payData ? payData->payAmount() : QString(), 2)));
    lbCouponAmount->setText(
        QStringLiteral("-￥%1").arg(MathUtil::toDecimalString(breakdown.totalDiscountText(), 2)));
    lbMemberCoupon->setText(discount(breakdown.memberCoupon()));
    lbPointCoupon->setText(discount(breakdown.pointDeduction()));
    lbCardCoupon->setText(discount(breakdown.cardCoupon()));
    lbProductCoupon->setText(discount(breakdown.timeDiscount()));
    layoutProductCoupon->setVisible(MathUtil::compare(breakdown.timeDiscount(), 0));
    layoutMemberCoupon->setVisible(MathUtil::compare(breakdown.memberCoupon(), 0));

    if (!isRefresh) {
        basePayType = parsed->payType();
        if (memberInfo) {
            lbMemberName->setText(QStringLiteral("会员名：%1").arg(memberInfo->nickname()));
            btnCardId->setText(QStringLiteral("卡号：%1").arg(memberInfo->cardNumber()));
            lbMemberRemain->setText(QStringLiteral("￥%1").arg(memberInfo->remainAmount()));
            lbRemainPoint->setText(QStringLiteral("积分：%1").arg(memberInfo->remainPoint()));
            lbMemberPhone->setText(QStringLiteral("手机：%1").arg(memberInfo->cellphone()));
            layoutMember->show();
            btnMemberPay->setChecked(false);
            const bool wallet = MathUtil::compare(number(memberInfo->remainAmount()), 0) &&
                                basePayType != PayTypeTable::MEMBER_WALLET;
            layoutPayType->setVisible(wallet);
            // The wallet is the preselected tender of a member with a balance.
            if (wallet)
                btnMemberPay->setChecked(true);
        } else {
            layoutMember->hide();
            layoutPoint->hide();
            // No wallet without a member (a choice left from an earlier member would be refused).
            layoutPayType->hide();
            btnMemberPay->setChecked(false);
        }
    }

    // The chosen coupons that are no longer usable go; those no longer listed go silently.
    QHash<qint64, bool>& chosen = CacheManage::getInstance()->selectedCoupons;
    QHash<qint64, bool> kept;
    bool changed = false;
    const QPointer<CardData> cards = parsed->cardDataObject();
    const QList<QPointer<CardCouponData>> cardList =
        cards ? cards->cardListObjects() : QList<QPointer<CardCouponData>>();
    for (const QPointer<CardCouponData>& card : cardList) {
        if (!card || !chosen.value(card->cardMemberRelationId(), false))
            continue;
        if (card->canUse() != 0)
            kept.insert(card->cardMemberRelationId(), true);
        else
            changed = true;
    }
    chosen = kept;
    if (changed) {
        isReady = true;
        syncRows();
        m_shown = currentChoice();
        recalculate();
        return true;
    }

    // Points.
    cbPoint->clear();
    cbUsePoint->setChecked(false);
    const QPointer<PointDeductionDetail> points = breakdown.pointDeductionDetailObject();
    const QList<QPointer<PointData>> pointList =
        points ? points->pointListObjects() : QList<QPointer<PointData>>();
    for (const QPointer<PointData>& option : pointList) {
        if (option)
            cbPoint->addItem(QString::number(option->spentPoint()));
    }
    if (cbPoint->count() > 0) {
        cbUsePoint->setChecked(true);
        const int match =
            payData ? cbPoint->findText(QString::number(payData->point()), Qt::MatchExactly) : -1;
        cbPoint->setCurrentIndex(match >= 0 ? match : cbPoint->count() - 1);
        layoutPoint->show();
    } else {
        layoutPoint->hide();
    }
    cbUsePoint->setEnabled(cbPoint->count() > 0);
    if (cbUsePoint->isEnabled() && payData)
        cbUsePoint->setChecked(payData->usePoint());
    isReady = true;
    m_shown = currentChoice();

    if (!isRefresh) {
        lv->setItems<CouponCardAdapter>(cardList);
        const QPointer<CardCouponData> first = cardList.isEmpty() ? nullptr : cardList.first();
        if (first && first->canUse() != 0 && lv->count() > 0) {
            // Reported by the list: the coupon rules choose it and ask for its calculation.
            lv->setCurrentRow(0);
            lv->item(0)->setSelected(true);
        }
    }
    // What the screen offers is what the payment carries: the wallet preselected, or points the
    // choices no longer hold, are calculated at once.
    if (!m_calculating && choiceDiffersFromRequest())
        recalculate();
    return true;
}

// ---- coupon rules -------------------------------------------------------------------------------

bool CheckoutMemberForm::isChosen(qint64 couponId) const {
    return CacheManage::getInstance()->selectedCoupons.value(couponId, false);
}

bool CheckoutMemberForm::anyChosen() const {
    const QHash<qint64, bool>& chosen = CacheManage::getInstance()->selectedCoupons;
    for (auto it = chosen.constBegin(); it != chosen.constEnd(); ++it) {
        if (it.value())
            return true;
    }
    return false;
}

void CheckoutMemberForm::selectCouponCard(QObject* data, QListWidgetItem* item) {
    auto* card = qobject_cast<CardCouponData*>(data);
    if (!card || !item || m_restoring)
        return;
    const qint64 id = card->cardMemberRelationId();
    const bool selected = item->isSelected();
    const bool known = isChosen(id);
    if (selected == known)
        return;
    QHash<qint64, bool>& chosen = CacheManage::getInstance()->selectedCoupons;
    if (card->canUse() == 0) {
        toast(QStringLiteral("该卡券不可用"));
        item->setSelected(false);
        return;
    }
    if (known) {
        chosen.remove(id);
        recalculate();
        return;
    }
    if (card->limitSuperposed() == 1 && anyChosen()) {
        toast(QStringLiteral("当前优惠券不可叠加"));
        item->setSelected(false);
        return;
    }
    if (anyChosen() && cardResult && cardResult->cardDataObject()) {
        for (const QPointer<CardCouponData>& other : cardResult->cardDataObject()->cardListObjects()) {
            if (other && isChosen(other->cardMemberRelationId()) && other->limitSuperposed() == 1) {
                toast(QStringLiteral("已选优惠券存在不可叠加券"));
                item->setSelected(false);
                return;
            }
        }
    }
    chosen.insert(id, true);
    if (!layoutProductCoupon->isHidden() && card->isTimeDiscountSuperpose() == 0)
        DialogManage::showTip(kTimeDiscountNotice, 2);
    if (payData)
        payData->lastCouponId = id;
    recalculate();
}

// ---- choices ------------------------------------------------------------------------------------

CheckoutMemberForm::Choice CheckoutMemberForm::currentChoice() const {
    Choice choice;
    choice.coupons = CacheManage::getInstance()->selectedCoupons;
    choice.wallet = btnMemberPay->isChecked();
    choice.usePointChecked = cbUsePoint->isChecked();
    choice.pointIndex = cbPoint->currentIndex();
    if (payData) {
        choice.payUsePoint = payData->usePoint();
        choice.payPoint = payData->point();
        choice.payType = payData->payType();
        choice.lastCouponId = payData->lastCouponId;
    }
    return choice;
}

void CheckoutMemberForm::restore(const Choice& choice) {
    const bool ready = isReady;
    isReady = false;
    CacheManage::getInstance()->selectedCoupons = choice.coupons;
    syncRows();
    btnMemberPay->setChecked(choice.wallet);
    cbUsePoint->setChecked(choice.usePointChecked);
    if (choice.pointIndex < cbPoint->count())
        cbPoint->setCurrentIndex(choice.pointIndex);
    if (payData) {
        payData->setUsePoint(choice.payUsePoint);
        payData->setPoint(choice.payPoint);
        payData->setPayType(choice.payType);
        payData->lastCouponId = choice.lastCouponId;
    }
    isReady = ready;
}

void CheckoutMemberForm::syncRows() {
    m_restoring = true;
    for (int row = 0; row < lv->count(); ++row) {
        QListWidgetItem* item = lv->item(row);
        auto* adapter = qobject_cast<CouponCardAdapter*>(lv->itemWidget(item));
        const CardCouponData* card = adapter ? adapter->coupon() : nullptr;
        if (!card)
            continue;
        item->setSelected(isChosen(card->cardMemberRelationId()));
        adapter->refreshStyle();
    }
    m_restoring = false;
}

bool CheckoutMemberForm::choiceDiffersFromRequest() const {
    if (!payData)
        return false;
    const QString payType = btnMemberPay->isChecked() ? PayTypeTable::MEMBER_WALLET : basePayType;
    if (payData->payType() != payType)
        return true;
    if (!cbUsePoint->isEnabled())
        return false;
    const int point = cbPoint->currentIndex() >= 0 ? cbPoint->currentText().toInt() : 0;
    return payData->usePoint() != cbUsePoint->isChecked() || payData->point() != point;
}

void CheckoutMemberForm::updatePayButton() {
    btnPay->setText(m_calculating ? CALCULATING_TEXT : kPayText);
    btnPay->setEnabled(!m_calculating);
}

// ---- the wallet, points and the payment ---------------------------------------------------------

void CheckoutMemberForm::on_btnMemberPay_clicked() {
    if (payData)
        recalculate();
    else
        toast(kPayDataError);
}

void CheckoutMemberForm::on_cbUsePoint_stateChanged(int /*state*/) {
    recalculate();
}

void CheckoutMemberForm::on_cbPoint_currentIndexChanged(int /*index*/) {
    recalculate();
}

void CheckoutMemberForm::on_btnPay_clicked() {
    if (m_calculating) {
        toast(CALCULATING_TEXT);
        return;
    }
    if (!cardResult) {
        toast(kCouponDataError);
        return;
    }
    if (!payData) {
        toast(kPayDataError);
        return;
    }
    if (btnMemberPay->isChecked()) {
        payData->setPayType(PayTypeTable::MEMBER_WALLET);
        const QPointer<MemberInfo> memberInfo =
            cardResult->memberInfo().isEmpty() ? nullptr : cardResult->memberInfoObject();
        if (!memberInfo) {
            toast(kMemberDataError);
            return;
        }
        const QPointer<DiscountParams> breakdown = cardResult->discountParamsObject();
        if (breakdown && MathUtil::compare(breakdown->incomeAmount(), number(memberInfo->remainAmount()))) {
            toast(kBalanceShort);
            return;
        }
    }
    CacheManage* cache = CacheManage::getInstance();
    payData->buildCardList(cache->selectedCoupons);
    cache->selectedCoupons.clear();
    dropPayDataOnHide = false;
    const QPointer<PayData> handed = payData;
    payData = nullptr;
    KvUiManage::getInstance()->showChild<CheckoutChildForm>(QString());
    MainLogic::getInstance()->confirmAndPay(handed, true);
}

void CheckoutMemberForm::on_btnClose_clicked() {
    hide();
}

// ---- hiding and keys ----------------------------------------------------------------------------

void CheckoutMemberForm::hideEvent(QHideEvent* event) {
    // The POS does not get the foreground back here: the checkout page usually follows.
    foregroundTimer.stop();
    delete cardResult.data();
    cardResult = nullptr;
    if (dropPayDataOnHide && payData)
        delete payData.data();
    payData = nullptr;
    m_calculating = false;
    m_changePending = false;
    updatePayButton();
    QMainWindow::hideEvent(event);
}

void CheckoutMemberForm::keyPressEvent(QKeyEvent* event) {
    BaseForm::keyPressEvent(event);
    switch (VirtualKey::fromKeyEvent(event)) {
    case kEnter:
        if (m_calculating)
            toast(CALCULATING_TEXT);
        else
            btnPay->limitClick();
        break;
    case kKeyD:
        if (!layoutPayType->isHidden())
            btnMemberPay->click();
        break;
    default:
        break;
    }
}
