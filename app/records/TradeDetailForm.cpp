#include "TradeDetailForm.h"

#include "AuthFinishDialog.h"
#include "RefundDialog.h"
#include "TradeChildForm.h"
#include "TradeLogic.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/ModuleCode.h"
#include "model/PayStatusCode.h"
#include "model/PayTypeTable.h"
#include "model/PermissionKey.h"
#include "model/ShopInfo.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "session/PermissionManage.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/QFlowLayout.h"
#include "ui/TitleBar.h"
#include "ui/TitledColumn.h"

#include "MathUtil.h"
#include "VirtualKey.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

constexpr int kEsc = 27;
constexpr int kDigitZero = 48;
constexpr int kKeypadZero = 96;
constexpr int kLastButton = 6;
// A trade of the list (not a refund record of it).
constexpr int kTradeRecord = 1;
// posType: an ordinary trade, a pre-authorisation, the completion of one.
constexpr int kOrdinary = 0;
constexpr int kPreAuthorisation = 2;
constexpr int kCompletion = 4;
// relevancePosType of a pre-authorisation that is completed or otherwise closed.
constexpr int kRelatedCompleted = 4;
constexpr int kRelatedClosed = 6;
// Room the flow layout leaves between two buttons.
constexpr int kButtonGap = 6;
constexpr int kButtonsPerLine = 4;
constexpr int kColumnMargins = 18;
// The border and padding of a button around its caption, and the smallest caption font.
constexpr int kCaptionPadding = 10;
constexpr qreal kSmallestCaptionPoints = 7.0;

const QString kPaymentRow = QStringLiteral("支付方式");
const QString kNone = QStringLiteral("无");

QString money(double value) {
    return MathUtil::toDecimalString(value, 2);
}

QString orNone(const QString& text) {
    return text.isEmpty() ? kNone : text;
}

QLabel* amountLabel(QWidget* parent, const char* name, const QString& style) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(QFont(QStringLiteral("微软雅黑"), 16));
    label->setStyleSheet(style);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A caption wider than its button is set in a smaller font, so that it shows whole.
void fitCaption(QPushButton* button, int width) {
    QFont font = button->parentWidget()->font();
    const int room = width - kCaptionPadding;
    while (QFontMetrics(font).horizontalAdvance(button->text()) > room &&
           font.pointSizeF() > kSmallestCaptionPoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    button->setFont(font);
}

// Whether text has no place to wrap (no space, nothing but Latin characters) and is wider than room.
bool unbreakableWider(QLabel* label, const QString& text, int room) {
    for (const QChar c : text)
        if (c.isSpace() || c.unicode() >= 0x80)
            return false;
    label->ensurePolished();
    return label->fontMetrics().horizontalAdvance(text) > room;
}

qint64 loginShopId() {
    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    const QPointer<ShopInfo> shop = login ? login->shopInfoObject() : QPointer<ShopInfo>();
    return shop ? shop->shopId() : -1;
}

} // namespace

TradeDetailForm::TradeDetailForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("TradeDetailForm"));
    const TitledColumn frame = TitledColumn::make(this, "titleBar", QStringLiteral("流水详情"), 9);
    titleBar = frame.titleBar;
    QWidget* central = centralWidget();
    QVBoxLayout* column = frame.column;

    auto* amountRow = new QHBoxLayout();
    amountRow->setContentsMargins(0, 0, 0, 0);
    lbPayAmount_ = amountLabel(central, "lbPayAmount_", QStringLiteral("padding-left:15px;"));
    lbPayAmount_->setText(QStringLiteral("付款金额"));
    lbPayAmount = amountLabel(central, "lbPayAmount", QStringLiteral("padding-right:15px;color:red;"));
    lbPayAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amountRow->addWidget(lbPayAmount_);
    amountRow->addWidget(lbPayAmount, 1);
    column->addLayout(amountRow);

    auto* line = new QFrame(central);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    scrollArea = new QScrollArea(central);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsColumn = new QVBoxLayout(contents);
    contentsColumn->setContentsMargins(0, 0, 0, 0);
    layoutMsg = new QWidget(contents);
    layoutMsg->setObjectName(QStringLiteral("layoutMsg"));
    msgLayout = new QFlowLayout(layoutMsg, 0, -1, -1);
    contentsColumn->addWidget(layoutMsg);
    contentsColumn->addStretch(1);
    scrollArea->setWidget(contents);
    column->addWidget(scrollArea, 1);

    layoutOperate = new QWidget(central);
    layoutOperate->setObjectName(QStringLiteral("layoutOperate"));
    operateLayout = new QFlowLayout(layoutOperate, 0, -1, -1);
    column->addWidget(layoutOperate);

    const QString line_ = QStringLiteral("theme_line");
    btnHide = new Button(QStringLiteral("关闭(0)"), layoutOperate);
    btnPrintTrade = new Button(QStringLiteral("打印流水(1)"), line_, layoutOperate);
    btnPrintRefund = new Button(QStringLiteral("打印退款(2)"), line_, layoutOperate);
    btnRefund = new Button(QStringLiteral("操作退款(3)"), line_, layoutOperate);
    btnAuthFinish = new Button(QStringLiteral("押金完成(4)"), line_, layoutOperate);
    btnAuthRevoke = new Button(QStringLiteral("押金请求撤销(5)"), line_, layoutOperate);
    btnCheckStatus = new Button(QStringLiteral("检查状态(6)"), line_, layoutOperate);
    const char* names[] = {"btnHide",       "btnPrintTrade", "btnPrintRefund", "btnRefund",
                           "btnAuthFinish", "btnAuthRevoke", "btnCheckStatus"};
    int index = 0;
    for (Button* button : buttons()) {
        button->setObjectName(QString::fromLatin1(names[index++]));
        button->setFixedHeight(32);
        operateLayout->addWidget(button);
    }

    initForm();
    // The buttons and the title bar's btnClose reach their on_<name>_clicked slots.
    QMetaObject::connectSlotsByName(this);
    connect(KvUiManage::getInstance(), &KvUiManage::check_status, this, &TradeDetailForm::check_status);
}

void TradeDetailForm::showCachedTrade() {
    auto* form = qobject_cast<TradeDetailForm*>(KvUiManage::getInstance()->showForm<TradeDetailForm>(false));
    // Showing a visible window again runs no show logic; its trade may have been replaced.
    if (form && form->trade != CacheManage::getInstance()->tradeData)
        form->initView();
}

QList<Button*> TradeDetailForm::buttons() const {
    return {btnHide, btnPrintTrade, btnPrintRefund, btnRefund, btnAuthFinish, btnAuthRevoke, btnCheckStatus};
}

QStringList TradeDetailForm::rowTexts() const {
    QStringList rows;
    QString pending;
    for (int i = 0; i < msgLayout->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(msgLayout->itemAt(i)->widget());
        if (!label)
            continue;
        if (label->objectName() == QLatin1String("rowTitle")) {
            pending = label->text();
        } else if (label->objectName() == QLatin1String("rowValue")) {
            rows << pending + QLatin1Char('|') + label->text();
        }
    }
    return rows;
}

int TradeDetailForm::contentWidth() const {
    // Before the first show the rows' container has no width of its own yet.
    return layoutMsg->isVisible() ? layoutMsg->width() : width() - kColumnMargins;
}

void TradeDetailForm::initView() {
    btnPrintRefund->hide();
    btnRefund->hide();
    btnAuthFinish->hide();
    btnAuthRevoke->hide();
    btnCheckStatus->hide();
    CacheManage* cache = CacheManage::getInstance();
    if (cache->tradeData != trade)
        trade = cache->tradeData;
    clearRows();
    if (!trade) {
        lbPayAmount->clear();
        layoutButtons();
        return;
    }
    if (trade->type() == kTradeRecord)
        showTradeView(*trade);
    else
        showRefundView(*trade);
}

void TradeDetailForm::showTradeView(const TradeData& shown) {
    titleBar->setText(QStringLiteral("流水详情"));
    const bool fuel = shown.module() == ModuleCode::GAS;
    lbPayAmount_->setText(fuel ? QStringLiteral("实收金额") : QStringLiteral("付款金额"));
    lbPayAmount->setText(QStringLiteral("￥%1").arg(money(shown.incomeAmount())));

    addRow(QStringLiteral("油品"), shown.spuName());
    if (!shown.gunName().isEmpty())
        addRow(QStringLiteral("油枪号"), QStringLiteral("%1号枪").arg(shown.gunName()));
    if (fuel) {
        addAmountRow(QStringLiteral("加油金额"), shown.originProductAmount(), false);
    } else {
        addAmountRow(QStringLiteral("订单金额"),
                     shown.incomeAmount() + shown.cardCoupon() + shown.activityCoupon() +
                         shown.memberCoupon() + shown.pointDeduction(),
                     false);
    }
    addAmountRow(QStringLiteral("分时优惠"), shown.productCoupon(), true);
    addAmountRow(QStringLiteral("优惠券"), shown.cardCoupon(), true);
    addAmountRow(QStringLiteral("会员优惠"), shown.memberCoupon(), true);
    addAmountRow(QStringLiteral("活动优惠"), shown.activityCoupon(), true);
    addAmountRow(QStringLiteral("积分抵扣"), shown.pointDeduction(), true);
    addAmountRow(QStringLiteral("微信代金券优惠"), shown.couponFee(), true);
    if (shown.posType() == kOrdinary)
        addAmountRow(QStringLiteral("结算金额"), shown.settlementTotalFee(), false);
    if (shown.payType() == PayTypeTable::MEMBER_WALLET) {
        auto cash = [](double value) {
            return MathUtil::compare(value, 0) ? QStringLiteral("￥%1").arg(money(value))
                                               : QStringLiteral("0.00");
        };
        addRow(QStringLiteral("消费本金金额"), cash(shown.principalBaseCash()));
        addRow(QStringLiteral("消费赠送金额"), cash(shown.principalGiftCash()));
    }
    const double refunded = TradeLogic::refundedSum(shown);
    addAmountRow(QStringLiteral("已退金额"), refunded, true);
    addRow(QStringLiteral("流水编号"), QString::number(shown.tradeId()));
    if (shown.posType() == kCompletion)
        addRow(QStringLiteral("旧流水编号"), QString::number(shown.relevanceTradeId()));
    if (shown.posType() != kOrdinary)
        addRow(QStringLiteral("预授权操作"), shown.posTypeText());
    addRow(kPaymentRow, shown.payTypeText());
    addRow(QStringLiteral("支付状态"), shown.payStatusText());
    addRow(QStringLiteral("流水时间"), shown.createTime());
    addRow(QStringLiteral("服务星级"), shown.starLevel() == 0 ? kNone : QString::number(shown.starLevel()));
    addRow(QStringLiteral("服务评论"), orNone(shown.content()));
    addRow(QStringLiteral("备注"), orNone(shown.remark()));
    addRow(QStringLiteral("操作员工"), shown.realname());

    btnPrintTrade->setText(QStringLiteral("打印流水(1)"));
    updateButtons(refunded);
}

void TradeDetailForm::showRefundView(const TradeData& shown) {
    titleBar->setText(QStringLiteral("退款详情"));
    lbPayAmount_->setText(QStringLiteral("退款金额"));
    lbPayAmount->setText(QStringLiteral("￥%1").arg(money(shown.amount())));

    addRow(QStringLiteral("流水编号"), QString::number(shown.tradeId()));
    addRow(QStringLiteral("退款编号"), shown.refundId());
    addRow(QStringLiteral("退款状态"), shown.payStatusText());
    addRow(QStringLiteral("SN号"), shown.sn());
    addRow(QStringLiteral("终端号"), shown.unionMerchantId());
    const QString payType = shown.payType();
    if (payType == PayTypeTable::WX_PAY || payType == PayTypeTable::ALI_PAY ||
        payType == PayTypeTable::UNION_ONLINE) {
        addRow(QStringLiteral("凭证号"), shown.transactionId());
    } else if (payType == PayTypeTable::UNION_QRCODE || payType == PayTypeTable::UNION_OFFLINE) {
        addRow(QStringLiteral("参考号"), shown.unionReferenceNo());
        addRow(QStringLiteral("凭证号"), shown.unionTradeNo());
    }
    addRow(QStringLiteral("退款时间"), shown.operateTime());
    addRow(QStringLiteral("操作员工"), shown.realname());

    btnPrintTrade->setText(QStringLiteral("重新打印(1)"));
    btnPrintTrade->show();
    layoutButtons();
}

void TradeDetailForm::addRow(const QString& title, const QString& value) {
    if (value.isEmpty())
        return;
    const int width = contentWidth();
    auto* titleLabel = new QLabel(title, layoutMsg);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-size:14px;padding-left:15px;"));
    titleLabel->setFixedWidth(width / 2 - 15);
    msgLayout->addWidget(titleLabel);
    m_rows << titleLabel;

    auto* valueLabel = new QLabel(value, layoutMsg);
    valueLabel->setObjectName(QStringLiteral("rowValue"));
    valueLabel->setTextFormat(Qt::PlainText);
    valueLabel->setWordWrap(true);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    valueLabel->setStyleSheet(QStringLiteral("font-size:14px;"));
    m_rows << valueLabel;
    if (title == kPaymentRow && trade) {
        auto* icon = new QLabel(layoutMsg);
        icon->setObjectName(QStringLiteral("rowIcon"));
        icon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QPixmap pixmap = PayTypeTable::icon(trade->payType());
        icon->setPixmap(pixmap.isNull() ? pixmap : pixmap.scaledToHeight(20, Qt::SmoothTransformation));
        valueLabel->setWordWrap(false);
        valueLabel->adjustSize();
        icon->setFixedWidth(qMax(0, width / 2 - valueLabel->width() - 21));
        msgLayout->addWidget(icon);
        m_rows << icon;
    } else if (unbreakableWider(valueLabel, value, width / 2 - 15)) {
        // A long number cannot wrap: it takes a line of its own under its title.
        valueLabel->setFixedWidth(width - 30);
    } else {
        valueLabel->setFixedWidth(width / 2 - 15);
    }
    msgLayout->addWidget(valueLabel);
}

void TradeDetailForm::addAmountRow(const QString& title, double amount, bool minus) {
    if (!MathUtil::compare(amount, 0))
        return;
    addRow(title, QStringLiteral("%1￥%2").arg(minus ? QStringLiteral("-") : QString(), money(amount)));
}

void TradeDetailForm::clearRows() {
    msgLayout->clearLayout();
    for (const QPointer<QWidget>& row : m_rows)
        delete row.data();
    m_rows.clear();
}

void TradeDetailForm::updateButtons(double refunded) {
    if (!trade)
        return;
    const TradeData& shown = *trade;
    const QString module = shown.module();
    const QString status = shown.payStatus();
    bool refundable = false;
    if (module == ModuleCode::EAT_IN || module == ModuleCode::TAKE_OUT || module == ModuleCode::SELF_TAKE) {
        refundable = false;
    } else if (status == PayStatusCode::SUCCESS &&
               ((module == ModuleCode::PAY && shown.shopId() == loginShopId()) ||
                MathUtil::compare(shown.incomeAmount(), 0))) {
        refundable = true;
    } else {
        refundable = !MathUtil::isEquals(refunded, 0) && !MathUtil::isEquals(shown.incomeAmount(), 0);
    }
    btnPrintRefund->setVisible(MathUtil::compare(refunded, 0));
    btnCheckStatus->setVisible(status == PayStatusCode::NOTPAY || status == PayStatusCode::USERPAYING ||
                               status == PayStatusCode::OPERATE_SETTLING);
    const bool openAuthorisation =
        shown.posType() == kPreAuthorisation && shown.payType() != PayTypeTable::UNION_OFFLINE &&
        status == PayStatusCode::OPERATE_SUCCESS && shown.relevancePosType() != kRelatedCompleted &&
        shown.relevancePosType() != kRelatedClosed;
    btnAuthFinish->setVisible(openAuthorisation);
    btnAuthRevoke->setVisible(openAuthorisation);
    btnRefund->setVisible(refundable && !openAuthorisation);
    layoutButtons();
}

void TradeDetailForm::layoutButtons() {
    const int shown = operateLayout->visibleCount();
    if (shown == 0)
        return;
    const int width = contentWidth();
    const int each = (width - kButtonGap * shown) / qMin(shown, kButtonsPerLine);
    for (Button* button : buttons()) {
        button->setFixedWidth(each);
        fitCaption(button, each);
    }
    // The buttons' line count may have changed: the column gives them the room they now take.
    operateLayout->invalidate();
    layoutOperate->updateGeometry();
}

void TradeDetailForm::check_status(QString json) {
    if (!trade)
        return;
    TradeData fresh;
    if (!jsonToQObject(json, &fresh)) {
        qCritical("TradeDetailForm: unreadable status reply");
        return;
    }
    // A late reply for a trade shown earlier must not relabel this one.
    if (fresh.tradeId() != trade->tradeId()) {
        qInfo("TradeDetailForm: status of trade %lld ignored, trade %lld is shown",
              static_cast<long long>(fresh.tradeId()), static_cast<long long>(trade->tradeId()));
        return;
    }
    trade->setPayStatus(fresh.payStatus());
    trade->setPayStatusText(fresh.payStatusText());
    initView();
}

void TradeDetailForm::on_btnHide_clicked() {
    hide();
}

void TradeDetailForm::on_btnPrintTrade_clicked() {
    if (!trade)
        return;
    if (trade->type() == kTradeRecord)
        TradeLogic::printTrade(trade, false, true);
    else
        HttpAction::getInstance()->tradeDetail(trade->tradeId(), QString(), 5);
}

void TradeDetailForm::on_btnPrintRefund_clicked() {
    TradeLogic::printRefund(trade);
}

RefundAnswer TradeDetailForm::listOnAnswer(bool evenWhenRefused) {
    const QPointer<TradeDetailForm> self(this);
    return [self, evenWhenRefused](RefundOutcome outcome) {
        if (self && (evenWhenRefused || outcome != RefundOutcome::Refused))
            self->backToList();
    };
}

void TradeDetailForm::on_btnRefund_clicked() {
    if (!trade || btnRefund->isHidden())
        return;
    auto* dialog = new RefundDialog(trade, listOnAnswer(false));
    dialog->show();
}

void TradeDetailForm::on_btnAuthFinish_clicked() {
    if (!trade || btnAuthFinish->isHidden())
        return;
    const QPointer<TradeDetailForm> self(this);
    auto* dialog = new AuthFinishDialog(trade, [self]() {
        if (self)
            self->backToList();
    });
    dialog->show();
}

void TradeDetailForm::on_btnAuthRevoke_clicked() {
    if (!trade || btnAuthRevoke->isHidden())
        return;
    const QPointer<TradeDetailForm> self(this);
    const QPointer<TradeData> shown = trade;
    // A revocation gives the authorised money back: it needs the refund right like a refund.
    PermissionManage::checkFor(this, PermissionKey::PAY_REFUND, [self, shown](bool granted) {
        if (!granted || !self || !shown)
            return;
        DialogManage::showConfirm(QStringLiteral("是确认预授权请求撤销？"), [self, shown](bool confirmed) {
            if (confirmed && self && shown && self->trade == shown)
                self->revokeAuth();
        });
    });
}

void TradeDetailForm::revokeAuth() {
    if (!trade)
        return;
    TradeLogic::sendRefund(trade, money(trade->incomeAmount()), QString(), listOnAnswer(true), false,
                           QStringLiteral("预授权请求撤销中"));
}

void TradeDetailForm::on_btnCheckStatus_clicked() {
    if (trade)
        HttpAction::getInstance()->queryTrade(trade->tradeId(), trade->payType(), true, false, QString());
}

void TradeDetailForm::on_btnClose_clicked() {
    KvUiManage::getInstance()->showChild<TradeChildForm>(QString());
}

void TradeDetailForm::backToList() {
    // An answer that comes after the cashier left the window does not bring the list up.
    if (isVisible())
        on_btnClose_clicked();
}

void TradeDetailForm::keyPressEvent(QKeyEvent* event) {
    const int key = VirtualKey::fromKeyEvent(event);
    if (key == kEsc) {
        on_btnClose_clicked();
        return;
    }
    int number = -1;
    if (key >= kDigitZero && key <= kDigitZero + kLastButton)
        number = key - kDigitZero;
    else if (key >= kKeypadZero && key <= kKeypadZero + kLastButton)
        number = key - kKeypadZero;
    // A held key repeats its press: it acts once.
    if (number < 0 || event->isAutoRepeat())
        return;
    Button* button = buttons().at(number);
    if (number == 0 || !button->isHidden())
        button->limitClick();
}

void TradeDetailForm::hideEvent(QHideEvent* event) {
    BaseForm::hideEvent(event);
    if (event->spontaneous())
        return;
    TradeData* shown = trade.data();
    trade.clear();
    if (!shown)
        return;
    CacheManage* cache = CacheManage::getInstance();
    if (cache->tradeData == shown)
        cache->tradeData.clear();
    // The cache's own trade goes; a list row's stays with the list.
    if (!shown->parent())
        delete shown;
}
