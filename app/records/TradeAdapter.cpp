#include "TradeAdapter.h"

#include "ui_TradeAdapter.h"

#include "model/PayTypeTable.h"
#include "model/TypeName.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"

#include "MathUtil.h"
#include "VirtualKey.h"

#include <QKeyEvent>

namespace {

constexpr int kSpace = 32;
// A trade record of the list that stands for a refund.
constexpr int kRefundRecord = 2;

const QString kDetailLoading = QStringLiteral("查询详情中");
// The detail request's mode that opens the detail window.
constexpr int kOpenDetail = 2;

// Makes trade the trade of the detail window. A previous trade that is another row's stays
// with its rows; any other previous trade is the cache's and is deleted.
void showAsDetailTrade(TradeData* trade) {
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<TradeData> previous = cache->tradeData;
    if (previous && previous != trade && previous->parent() && previous->parent() == trade->parent()) {
        cache->tradeData = trade;
        return;
    }
    cache->replaceTradeData(trade);
}

} // namespace

TradeAdapter::TradeAdapter(QWidget* parent) : BaseAdapter(parent), ui(new Ui::TradeAdapter) {
    ui->setupUi(this);
    ui->lbAmount->setTextFormat(Qt::PlainText);
    ui->lbPayStatus->setTextFormat(Qt::PlainText);
    ui->lbMsg->setTextFormat(Qt::PlainText);
}

TradeAdapter::~TradeAdapter() {
    delete ui;
}

QString TradeAdapter::messageText(const TradeData& trade) {
    QString module = getTypeName(trade.module(), QString());
    if (trade.type() == kRefundRecord)
        module += QStringLiteral("[退款]");
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(trade.payTypeText(), trade.realname(), module, trade.createTime());
}

void TradeAdapter::bindData(int position) {
    Q_UNUSED(position)
    m_trade = qobject_cast<TradeData*>(data.data());
    if (!m_trade)
        return;
    ui->imgPayType->setPixmap(PayTypeTable::icon(m_trade->payType()));
    ui->lbAmount->setText(MathUtil::toDecimalString(m_trade->incomeAmount(), 2));
    ui->lbPayStatus->setText(QStringLiteral("[%1]").arg(m_trade->payStatusText()));
    ui->lbMsg->setText(messageText(*m_trade));
}

void TradeAdapter::on_btnDetail_clicked() {
    if (!m_trade)
        return;
    if (m_trade->type() == kRefundRecord) {
        showAsDetailTrade(m_trade);
        HttpAction::getInstance()->hooks.showTradeDetail();
        return;
    }
    HttpAction::getInstance()->tradeDetail(m_trade->tradeId(), kDetailLoading, kOpenDetail);
}

void TradeAdapter::keyPressEvent(QKeyEvent* event) {
    if (VirtualKey::fromKeyEvent(event) == kSpace) {
        ui->btnDetail->limitClick();
        return;
    }
    BaseAdapter::keyPressEvent(event);
}
