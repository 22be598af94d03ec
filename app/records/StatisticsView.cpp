#include "StatisticsView.h"

#include "model/AgentInfo.h"
#include "model/LoginResult.h"
#include "model/PrintJson.h"
#include "model/SettleDetailData.h"
#include "model/ShopInfo.h"
#include "model/StatSections.h"
#include "model/UserInfo.h"
#include "service/CacheManage.h"
#include "ui/QFlowLayout.h"

#include "MathUtil.h"

#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Height of a section title's rules.
constexpr int kRuleHeight = 10;

} // namespace

StatisticsView::Login StatisticsView::Login::current() {
    Login login;
    const QPointer<LoginResult> result = CacheManage::getInstance()->loginResult;
    if (!result)
        return login;
    if (const QPointer<ShopInfo> shop = result->shopInfoObject()) {
        login.shopName = shop->shopName();
        login.gasShop = shop->gasSwitch() == 1;
    }
    if (const QPointer<UserInfo> user = result->userInfoObject())
        login.cashier = user->realname();
    if (const QPointer<AgentInfo> agent = result->agentInfoObject()) {
        login.agentShown = agent->isPrint() != 0;
        const QPointer<PrintJson> printJson = agent->printJsonObject();
        const bool usePrintJson =
            printJson && !printJson->printShortName().isEmpty() && !printJson->printPhone().isEmpty();
        login.agentName = usePrintJson ? printJson->printShortName() : agent->agentName();
        login.agentPhone = usePrintJson ? printJson->printPhone() : agent->telephone();
    }
    return login;
}

StatisticsView::StatisticsView(Kind kind, QWidget* parent) : QScrollArea(parent), m_kind(kind) {
    setObjectName(QStringLiteral("scrollArea"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);

    const bool handover = kind != Settlement;
    lbTitle = addLabel("lbTitle", handover ? QStringLiteral("交班单") : QStringLiteral("结算单"), false);
    lbTitle->setAlignment(Qt::AlignCenter);
    lbTitle->setStyleSheet(QStringLiteral("font-size:20px;"));
    lbSubbranchName = addLabel("lbSubbranchName", QStringLiteral("门店："));
    lbStartTime = addLabel("lbStartTime", QStringLiteral("开始时间："));
    lbEndTime = addLabel("lbEndTime", QStringLiteral("结束时间："));
    if (kind == Handover)
        lbDeviceCode = addLabel("lbDeviceCode", QStringLiteral("设备编号："), false);
    lbAccount = addLabel("lbAccount", QStringLiteral("收银员："));
    if (handover)
        lbCashCode = addLabel("lbCashCode", QStringLiteral("款台码："));
    lbSettleType = addLabel("lbSettleType", QStringLiteral("统计方式："));
    if (handover) {
        lbGasAmount = addLabel("lbGasAmount", QStringLiteral("加油金额/升数："));
        lbAllOrderAmount = addLabel("lbAllOrderAmount", QStringLiteral("非油品金额："));
        lbReceivableAmount = addLabel("lbReceivableAmount", QStringLiteral("应收金额："));
        lbRefundAmount = addLabel("lbRefundAmount", QStringLiteral("退款金额："));
        lbDiscountAmount = addLabel("lbDiscountAmount", QStringLiteral("优惠金额："));
        lbIncomeAmount = addLabel("lbIncomeAmount", QStringLiteral("实收金额："));
    }
    layoutContent = new QWidget(m_content);
    layoutContent->setObjectName(QStringLiteral("layoutContent"));
    flow = new QFlowLayout(layoutContent, 0, -1, -1);
    column->addWidget(layoutContent);
    if (handover) {
        lbSupport = addLabel("lbSupport", QStringLiteral("技术支持"), false);
        lbSupport->setAlignment(Qt::AlignCenter);
        lbAgent = addLabel("lbAgent", QStringLiteral("TextLabel"));
        lbAgent->setAlignment(Qt::AlignCenter);
        lbAgentPhone = addLabel("lbAgentPhone", QStringLiteral("TextLabel"));
        lbAgentPhone->setAlignment(Qt::AlignCenter);
    }
    column->addStretch(1);
    setWidget(m_content);
}

QLabel* StatisticsView::addLabel(const char* name, const QString& text, bool wrap) {
    auto* label = new QLabel(text, m_content);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    m_content->layout()->addWidget(label);
    return label;
}

QString StatisticsView::money(double amount) {
    return MathUtil::toDecimalString(amount, 2);
}

void StatisticsView::showCaptions(const Login& login) {
    lbSubbranchName->setText(QStringLiteral("门店名称：%1").arg(login.shopName));
    lbStartTime->setText(QStringLiteral("开始时间："));
    lbEndTime->setText(QStringLiteral("结束时间："));
    lbAccount->setText(QStringLiteral("收银员工：%1").arg(login.cashier));
    lbSettleType->setText(QStringLiteral("统计方式："));
    if (m_kind == Settlement)
        return;
    lbCashCode->setText(QStringLiteral("款台码："));
    lbCashCode->setVisible(false);
    lbGasAmount->setText(QStringLiteral("加油金额/升数："));
    lbGasAmount->setVisible(login.gasShop);
    lbAllOrderAmount->setText(QStringLiteral("订单金额"));
    lbReceivableAmount->setText(QStringLiteral("应收金额："));
    lbRefundAmount->setText(QStringLiteral("退款金额："));
    lbDiscountAmount->setText(QStringLiteral("优惠金额："));
    lbIncomeAmount->setText(QStringLiteral("实收金额："));
}

void StatisticsView::showFigures(const Login& login, const SettleDetailData& detail, const QString& startTime,
                                 const QString& endTime, const QString& cashier) {
    lbSubbranchName->setText(QStringLiteral("门店名称：%1").arg(login.shopName));
    lbStartTime->setText(QStringLiteral("开始时间：%1").arg(startTime));
    lbEndTime->setText(QStringLiteral("结束时间：%1").arg(endTime));
    lbAccount->setText(QStringLiteral("收银员工：%1").arg(cashier));
    lbSettleType->setText(QStringLiteral("统计方式：%1").arg(detail.acountTypeText()));
    if (m_kind == Settlement)
        return;
    lbCashCode->setText(QStringLiteral("款台码："));
    lbCashCode->setVisible(false);
    lbGasAmount->setText(
        QStringLiteral("加油金额/升数：￥%1/%2").arg(money(detail.gasAmount()), money(detail.gasCount())));
    lbGasAmount->setVisible(login.gasShop);
    lbAllOrderAmount->setText(
        QStringLiteral("%1：￥%2")
            .arg(login.gasShop ? QStringLiteral("非油品金额") : QStringLiteral("订单金额"),
                 money(detail.allOrderAmount())));
    lbReceivableAmount->setText(QStringLiteral("应收金额：￥%1").arg(money(detail.receivableAmount())));
    lbRefundAmount->setText(QStringLiteral("退款金额：￥%1(已退优惠￥%2)")
                                .arg(money(detail.refundAmount()), money(detail.refundTimeAmount())));
    lbDiscountAmount->setText(QStringLiteral("优惠金额：￥%1").arg(money(detail.discountAmount())));
    lbIncomeAmount->setText(QStringLiteral("实收金额：￥%1").arg(money(detail.officialAmount())));
}

void StatisticsView::showAgentFooter(const Login& login) {
    if (m_kind == Settlement)
        return;
    lbSupport->setVisible(login.agentShown);
    lbAgent->setVisible(login.agentShown);
    lbAgentPhone->setVisible(login.agentShown);
    lbAgent->setText(login.agentName);
    lbAgentPhone->setText(login.agentPhone);
}

void StatisticsView::clearSections() {
    QList<QWidget*> widgets;
    for (int i = 0; i < flow->count(); ++i) {
        if (QWidget* widget = flow->itemAt(i)->widget())
            widgets << widget;
    }
    flow->clearLayout();
    qDeleteAll(widgets);
}

int StatisticsView::ruleShortening() const {
    switch (m_kind) {
    case Handover:
        return 18;
    case Settlement:
        return 16;
    case HandoverDetail:
        break;
    }
    return 0;
}

void StatisticsView::addStatRow(const QString& name, const QString& count, const QString& amount,
                                const QString& title) {
    if (!title.isEmpty()) {
        auto* label = new QLabel(title, layoutContent);
        label->setTextFormat(Qt::PlainText);
        // The detail measures its title label as made; the pages size it to its text first.
        if (m_kind != HandoverDetail)
            label->adjustSize();
        const int ruleWidth = std::max(0, (m_content->width() - label->width()) / 2 - ruleShortening());
        auto rule = [this, ruleWidth]() {
            auto* line = new QFrame(layoutContent);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setStyleSheet(QStringLiteral("margin-top:8px;"));
            line->setFixedSize(ruleWidth, kRuleHeight);
            return line;
        };
        place(rule());
        place(label);
        place(rule());
        return;
    }
    const int width = layoutContent->width();
    const struct {
        const QString& text;
        int eighths;
        Qt::Alignment align;
    } columns[] = {{name, 3, Qt::AlignLeft | Qt::AlignVCenter},
                   {count, 2, Qt::AlignCenter},
                   {amount, 3, Qt::AlignRight | Qt::AlignVCenter}};
    for (const auto& column : columns) {
        auto* cell = new QLabel(column.text, layoutContent);
        cell->setTextFormat(Qt::PlainText);
        cell->setAlignment(column.align);
        cell->setFixedWidth(std::max(0, width * column.eighths / 8 - 10));
        place(cell);
    }
}

void StatisticsView::place(QWidget* widget) {
    flow->addWidget(widget);
    // Shown now, not later: the flow measures it at once (a widget still waiting for its show takes no
    // room).
    widget->show();
}

void StatisticsView::addSections(const QVariantList& recordList) {
    for (const StatSection& section : statSections(recordList)) {
        addStatRow(QString(), QString(), QString(), section.title);
        for (const StatRow& row : section.rows)
            addStatRow(row.name, row.count, row.amount, QString());
    }
}
