#include "HandoverChildForm.h"

#include "HandoverRecordForm.h"
#include "StatisticsView.h"

#include "model/SettleResult.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "VirtualKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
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

HandoverChildForm::~HandoverChildForm() = default;

QPointer<SettleResult> HandoverChildForm::current() const {
    return m_current.data();
}

void HandoverChildForm::showPage() {
    KvUiManage::getInstance()->showChild<HandoverChildForm>(QString());
}

void HandoverChildForm::initView() {
    emit KvUiManage::getInstance()->main_check(kHandoverTab);
    view->clearSections();
    dropCurrent();
    m_session = CacheManage::getInstance()->session();

    const StatisticsView::Login login = StatisticsView::Login::current();
    view->showCaptions(login);
    view->lbDeviceCode->setText(
        QStringLiteral("设备编号：%1").arg(HttpAction::getInstance()->hooks.deviceCode()));
    view->showAgentFooter(login);

    HttpAction::getInstance()->nearbyStatRecord(0);
    btnHandover->setFocus(Qt::OtherFocusReason);
}

void HandoverChildForm::loadData(QSharedPointer<SettleResult> stat) {
    if (CacheManage::getInstance()->session() != m_session) {
        // Asked for under a login that has ended: that shift is not this cashier's to hand over.
        qInfo("handover: statistics of an earlier login not shown");
        return;
    }
    view->clearSections();
    m_current = stat;

    const StatisticsView::Login login = StatisticsView::Login::current();
    const QPointer<SettleDetailData> detail = stat ? stat->dataObject() : nullptr;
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
    m_handingOver << m_current;
    SettleResult* record = m_current.data();
    const QPointer<HandoverChildForm> self(this);
    HttpAction::getInstance()->printCount(record, [self, record]() {
        if (self)
            self->onHandoverAnswered(record);
    });
}

void HandoverChildForm::onHandoverAnswered(SettleResult* record) {
    for (int i = 0; i < m_handingOver.size(); ++i) {
        if (m_handingOver.at(i).data() == record) {
            m_handingOver.removeAt(i);
            return;
        }
    }
}

void HandoverChildForm::dropCurrent() {
    m_current.reset();
}

void HandoverChildForm::on_btnRecord_clicked() {
    KvUiManage::getInstance()->showForm<HandoverRecordForm>(false);
}

void HandoverChildForm::keyPressEvent(QKeyEvent* event) {
    BaseForm::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        btnHandover->limitClick();
}
