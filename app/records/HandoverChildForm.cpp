#include "HandoverChildForm.h"

#include "HandoverRecordForm.h"
#include "StatisticsView.h"

#include "core/InitLogic.h"
#include "model/SettleResult.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/JsonBinding.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "VirtualKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSet>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
constexpr int kEnter = 13;
// The main window's tab of this page.
constexpr int kHandoverTab = 5;
} // namespace

const QString HandoverChildForm::NOT_READY_TEXT = QStringLiteral("交班数据尚未获取，请稍后再试");

HandoverChildForm::HandoverChildForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("HandoverChildForm"));
    isChildForm = true;
    auto* column = new QVBoxLayout(centralWidget());
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);
    view = new StatisticsView(StatisticsView::Handover, centralWidget());
    column->addWidget(view, 1);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(40, 0, 40, 0);
    btnHandover = new Button(QStringLiteral("交班(Enter)"), centralWidget());
    btnHandover->setObjectName(QStringLiteral("btnHandover"));
    btnHandover->setMinimumHeight(32);
    btnRecord = new Button(QStringLiteral("交班记录"), QStringLiteral("theme_line"), centralWidget());
    btnRecord->setObjectName(QStringLiteral("btnRecord"));
    btnRecord->setMinimumHeight(32);
    bar->addWidget(btnHandover);
    bar->addWidget(btnRecord);
    column->addLayout(bar);

    initForm();
    QMetaObject::connectSlotsByName(this);
    connect(KvUiManage::getInstance(), &KvUiManage::handover_load_data, this, &HandoverChildForm::loadData);
    connect(CacheManage::getInstance(), &CacheManage::sessionChanged, this, [this]() { dropCurrent(); });
}

HandoverChildForm::~HandoverChildForm() {
    // A handover still under way finds its record gone (it is guarded) and prints nothing.
    QSet<SettleResult*> records(m_handingOver.begin(), m_handingOver.end());
    if (m_current)
        records.insert(m_current.data());
    qDeleteAll(records);
}

void HandoverChildForm::initView() {
    emit KvUiManage::getInstance()->main_check(kHandoverTab);
    view->clearSections();
    dropCurrent();
    m_session = CacheManage::getInstance()->session();

    const StatisticsView::Login login = StatisticsView::Login::current();
    view->showCaptions(login);
    view->lbDeviceCode->setText(QStringLiteral("设备编号：%1").arg(InitLogic::deviceCode()));
    view->showAgentFooter(login);

    HttpAction::getInstance()->nearbyStatRecord(0);
    btnHandover->setFocus(Qt::OtherFocusReason);
}

void HandoverChildForm::loadData(QString json) {
    if (CacheManage::getInstance()->session() != m_session) {
        // Asked for under a login that has ended: that shift is not this cashier's to hand over.
        qInfo("handover: statistics of an earlier login not shown");
        return;
    }
    view->clearSections();
    dropCurrent();
    auto* record = new SettleResult();
    m_current = record;
    if (!jsonToQObject(json, record))
        qCritical("handover: the statistics reply is not JSON");

    const StatisticsView::Login login = StatisticsView::Login::current();
    const QPointer<SettleDetailData> detail = record->dataObject();
    if (!detail) {
        qCritical("handover: the statistics reply has no data");
        view->showCaptions(login);
        return;
    }
    view->showFigures(login, *detail, detail->startTime(), detail->endTime(), login.cashier);
    view->addSections(detail->recordList());
}

bool HandoverChildForm::readyToHandOver() const {
    if (m_current && m_current->dataObject())
        return true;
    Toast::showTip(NOT_READY_TEXT, 0, false);
    return false;
}

void HandoverChildForm::on_btnHandover_clicked() {
    if (!readyToHandOver())
        return;
    const QPointer<HandoverChildForm> self(this);
    DialogManage::showConfirm(QStringLiteral("确定交班？"), [self](bool confirmed) {
        if (confirmed && self)
            self->handOver();
    });
}

void HandoverChildForm::handOver() {
    // The statistics may have gone while the question was open (a logout, a new show).
    if (!readyToHandOver())
        return;
    SettleResult* record = m_current.data();
    m_handingOver << record;
    const QPointer<HandoverChildForm> self(this);
    HttpAction::getInstance()->printCount(record, [self, record]() {
        if (self)
            self->onHandoverAnswered(record);
    });
}

void HandoverChildForm::onHandoverAnswered(SettleResult* record) {
    m_handingOver.removeOne(record);
    if (record != m_current.data() && !m_handingOver.contains(record))
        delete record;
}

void HandoverChildForm::dropCurrent() {
    SettleResult* record = m_current.data();
    m_current = nullptr;
    if (record && !m_handingOver.contains(record))
        delete record;
}

void HandoverChildForm::on_btnRecord_clicked() {
    KvUiManage::getInstance()->showForm<HandoverRecordForm>(false);
}

void HandoverChildForm::keyPressEvent(QKeyEvent* event) {
    BaseForm::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        btnHandover->limitClick();
}
