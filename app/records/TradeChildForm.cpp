#include "TradeChildForm.h"

#include "ui_TradeChildForm.h"

#include "TradeAdapter.h"
#include "TradeFilterDialog.h"

#include "model/PermissionKey.h"
#include "model/QueryTradeListResult.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"
#include "VirtualKey.h"

#include <QKeyEvent>
#include <QtDebug>

const QString TradeChildForm::NO_MORE_TEXT = QStringLiteral("已经没有更多数据啦！");

namespace {

constexpr int kEnter = 13;
// The tab of the trade list in the main window.
constexpr int kTradeTab = 1;
const QString kEditFormat = QStringLiteral("yyyy-MM-dd hh:mm");
const QString kQueryFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kDetailLoading = QStringLiteral("查询详情中");
// The detail request's mode that opens the detail window.
constexpr int kOpenDetail = 2;

} // namespace

TradeChildForm::TradeChildForm(QWidget* parent) : BaseForm(parent), ui(new Ui::TradeChildForm) {
    ui->setupUi(this);
    isChildForm = true;
    ui->startDateTime->setFormat(kEditFormat);
    ui->endDateTime->setFormat(kEditFormat);
    connect(KvUiManage::getInstance(), &KvUiManage::query_trade, this, &TradeChildForm::loadTrades);
    connect(ui->lv, &KvListView::onLoadMore, this, &TradeChildForm::onLoadMore);
    initForm();
}

TradeChildForm::~TradeChildForm() {
    delete ui;
}

void TradeChildForm::showPage() {
    KvUiManage::getInstance()->showChild<TradeChildForm>(PermissionKey::PAY_RECORD_VIEW);
}

KvListView* TradeChildForm::listView() const {
    return ui->lv;
}

void TradeChildForm::initView() {
    emit KvUiManage::getInstance()->main_check(kTradeTab);
    m_filter = SearchTrade();
    resetRange();
    ui->etSearch->clear();
    startQuery();
    ui->etSearch->setFocus();
}

void TradeChildForm::resetRange() {
    ui->startDateTime->setDateTime(DateTimeUtil::OneDayStartMinute());
    ui->endDateTime->setDateTime(DateTimeUtil::OneDayLastMinute());
}

void TradeChildForm::startQuery() {
    m_query = m_filter;
    m_query.search = ui->etSearch->text();
    m_query.startTime = DateTimeUtil::dateToString(ui->startDateTime->dateTime(), kQueryFormat);
    m_query.endTime = DateTimeUtil::dateToString(ui->endDateTime->dateTime(), kQueryFormat);
    m_query.index = 1;
    m_receivedPage = 0;
    send(1);
}

void TradeChildForm::send(int index) {
    SearchTrade page = m_query;
    page.index = index;
    HttpAction::getInstance()->v3TradeList(page);
}

void TradeChildForm::keepDetailTrade() {
    const QPointer<TradeData> shown = CacheManage::getInstance()->tradeData;
    if (!shown || shown->parent() != ui->lv)
        return;
    for (QPointer<QObject>& row : ui->lv->rowData) {
        if (row == shown.data())
            row.clear();
    }
    shown->setParent(nullptr);
}

void TradeChildForm::loadTrades(QSharedPointer<QueryTradeListResult> page) {
    if (!page) {
        qCritical("TradeChildForm: no trade page");
        return;
    }
    const int index = page->index();
    const QList<QPointer<TradeData>> trades = page->tradeListObjects();
    if (index == 1) {
        keepDetailTrade();
        ui->lv->setItems<TradeAdapter>(trades);
    } else if (m_receivedPage >= 1 && index == m_receivedPage + 1) {
        ui->lv->addItems<TradeAdapter>(trades);
    } else {
        qInfo("TradeChildForm: page %d dropped (last page shown: %d)", index, m_receivedPage);
        return;
    }
    m_receivedPage = index;
    m_total = page->totalCount();

    // A search with a single hit opens that trade at once.
    if (index == 1 && !m_query.search.isEmpty() && m_total == 1 && trades.size() == 1 && trades.first())
        HttpAction::getInstance()->tradeDetail(trades.first()->tradeId(), kDetailLoading, kOpenDetail);
}

void TradeChildForm::onLoadMore() {
    if (m_receivedPage == 0) {
        send(1);
        return;
    }
    if (ui->lv->count() < m_total) {
        send(m_receivedPage + 1);
        return;
    }
    Toast::showTip(NO_MORE_TEXT, 0, false);
}

void TradeChildForm::on_btnSearch_clicked() {
    startQuery();
}

void TradeChildForm::on_btnReset_clicked() {
    m_filter = SearchTrade();
    ui->etSearch->clear();
    resetRange();
    startQuery();
}

void TradeChildForm::on_btnFilter_clicked() {
    const QPointer<TradeChildForm> self(this);
    auto* dialog = new TradeFilterDialog(m_query, [self](SearchTrade filter) {
        if (!self)
            return;
        self->m_filter = filter;
        self->startQuery();
    });
    dialog->show();
}

void TradeChildForm::keyPressEvent(QKeyEvent* event) {
    BaseForm::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        ui->btnSearch->limitClick();
}
