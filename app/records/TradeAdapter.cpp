#include "TradeAdapter.h"

#include "ui_TradeAdapter.h"

#include "checkout/PayTypeTable.h"
#include "model/TypeName.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"

#include "MathUtil.h"
#include "VirtualKey.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kSpace = 32;
// A trade record of the list that stands for a refund.
constexpr int kRefundRecord = 2;
// Side of the drawn tender icon in pixels (shown scaled to the label).
constexpr int kIconSide = 40;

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

QPixmap TradeAdapter::payTypeIcon(const QString& payType) {
    static const QHash<QString, QColor> colours{
        {PayTypeTable::WX_PAY, QColor(0x1A, 0xAD, 0x19)},
        {PayTypeTable::ALI_PAY, QColor(0x16, 0x77, 0xFF)},
        {PayTypeTable::MEMBER_WALLET, QColor(0xF5, 0xA6, 0x23)},
        {PayTypeTable::UNION_ONLINE, QColor(0xD7, 0x00, 0x0F)},
        {PayTypeTable::UNION_OFFLINE, QColor(0x00, 0x5B, 0x9A)},
        {PayTypeTable::UNION_QRCODE, QColor(0x00, 0x8C, 0x8C)},
    };
    static QHash<QString, QPixmap> drawn;
    const auto known = drawn.constFind(payType);
    if (known != drawn.constEnd())
        return known.value();

    // Cash and every other code share one icon.
    const bool listed = colours.contains(payType);
    const QColor colour = listed ? colours.value(payType) : QColor(0xFF, 0x8C, 0x00);
    const QString name =
        listed ? PayTypeTable::displayName(payType) : getTypeName(PayTypeTable::CASH, QString());
    QPixmap icon(kIconSide, kIconSide);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(icon.rect());
    QFont font = painter.font();
    font.setPixelSize(kIconSide * 11 / 20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(icon.rect(), Qt::AlignCenter, name.left(1));
    painter.end();
    drawn.insert(payType, icon);
    return icon;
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
    ui->imgPayType->setPixmap(payTypeIcon(m_trade->payType()));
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
