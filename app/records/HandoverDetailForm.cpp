#include "HandoverDetailForm.h"

#include "HandoverRecordForm.h"
#include "StatisticsView.h"

#include "model/SettleRecordData.h"
#include "printing/PrinterLogic.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/TitledColumn.h"
#include "ui/Toast.h"

#include "VirtualKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
constexpr int kEnter = 13;
constexpr int kEsc = 27;
} // namespace

HandoverDetailForm::HandoverDetailForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("HandoverDetailForm"));
    const TitledColumn frame = TitledColumn::make(this, "widget_2", QStringLiteral("交班详情"), 9);
    QWidget* central = centralWidget();
    QVBoxLayout* column = frame.column;
    widget_2 = frame.titleBar;
    view = new StatisticsView(StatisticsView::HandoverDetail, central);
    column->addWidget(view, 1);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 0, 0);
    btnPrint = new Button(QStringLiteral("打印(Enter)"), central);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btnPrint->setMinimumSize(120, 32);
    bar->addStretch(1);
    bar->addWidget(btnPrint);
    bar->addStretch(1);
    column->addLayout(bar);

    initForm();
    QMetaObject::connectSlotsByName(this);
}

SettleDetailData* HandoverDetailForm::chosenStatistics(SettleRecordData** record) {
    SettleRecordData* chosen = CacheManage::getInstance()->handoverRecord.data();
    const QPointer<StatInfo> stat = chosen ? chosen->statInfoObject() : nullptr;
    SettleDetailData* detail = stat ? stat->dataObject().data() : nullptr;
    if (!detail) {
        Toast::showTip(QStringLiteral("数据有误，请返回重新进入。"), 0, false);
        return nullptr;
    }
    *record = chosen;
    return detail;
}

void HandoverDetailForm::initView() {
    view->clearSections();
    StatisticsView::Login login = StatisticsView::Login::current();
    view->showAgentFooter(login);
    SettleRecordData* record = nullptr;
    const SettleDetailData* detail = chosenStatistics(&record);
    if (!detail) {
        // Nothing of an earlier record stays on show.
        login.cashier.clear();
        view->showCaptions(login);
        return;
    }
    view->showFigures(login, *detail, record->startTime(), record->endTime(), record->realname());
    view->addSections(detail->recordList());
}

void HandoverDetailForm::on_btnPrint_clicked() {
    SettleRecordData* record = nullptr;
    SettleDetailData* detail = chosenStatistics(&record);
    if (detail)
        PrinterLogic::printHandover(detail, record->startTime(), record->endTime(), true, record->realname());
}

void HandoverDetailForm::on_btnClose_clicked() {
    KvUiManage::getInstance()->showForm<HandoverRecordForm>(false);
}

void HandoverDetailForm::keyPressEvent(QKeyEvent* event) {
    switch (VirtualKey::fromKeyEvent(event)) {
    case kEnter:
        // A held key repeats its press: it prints once.
        if (!event->isAutoRepeat())
            btnPrint->limitClick();
        break;
    case kEsc:
        on_btnClose_clicked();
        break;
    default:
        break;
    }
}
