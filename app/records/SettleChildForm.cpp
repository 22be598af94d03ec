#include "SettleChildForm.h"

#include "SettleFilterDialog.h"
#include "StatisticsView.h"

#include "model/SettleDetailData.h"
#include "printing/PrinterLogic.h"
#include "service/HttpAction.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"
#include "VirtualKey.h"

#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
constexpr int kEnter = 13;
// The main window's tab of this page.
constexpr int kSettleTab = 4;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
} // namespace

SettleChildForm::SettleChildForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("SettleChildForm"));
    isChildForm = true;
    resize(344, 405);
    QWidget* central = centralWidget();
    auto* column = new QVBoxLayout(central);
    column->setSpacing(6);

    auto* turnover = new QLabel(QStringLiteral("营业额"), central);
    turnover->setObjectName(QStringLiteral("label"));
    column->addWidget(turnover);
    auto* amountRow = new QHBoxLayout();
    lbSettleAmount = new QLabel(QStringLiteral("￥"), central);
    lbSettleAmount->setObjectName(QStringLiteral("lbSettleAmount"));
    lbSettleAmount->setTextFormat(Qt::PlainText);
    lbSettleAmount->setFont(QFont(QStringLiteral("宋体"), 20));
    btnFilter = new Button(QStringLiteral("筛选条件"), QStringLiteral("theme_label"), central);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setIcon(QIcon(QStringLiteral(":/image/Resources/image/filter_icon.png")));
    btnFilter->setLayoutDirection(Qt::RightToLeft);
    amountRow->addWidget(lbSettleAmount, 1);
    amountRow->addWidget(btnFilter);
    column->addLayout(amountRow);

    view = new StatisticsView(StatisticsView::Settlement, central);
    column->addWidget(view, 1);

    btnPrint = new Button(QStringLiteral("打印(Enter)"), central);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setMinimumHeight(32);
    btnPrint->setMaximumWidth(130);
    column->addWidget(btnPrint, 0, Qt::AlignHCenter);

    initForm();
    QMetaObject::connectSlotsByName(this);
    connect(KvUiManage::getInstance(), &KvUiManage::settle_load_data, this, &SettleChildForm::loadData);
}

SettleChildForm::~SettleChildForm() = default;

QPointer<SettleDetailData> SettleChildForm::detail() const {
    return m_detail.data();
}

void SettleChildForm::showPage() {
    KvUiManage::getInstance()->showChild<SettleChildForm>(QString());
}

void SettleChildForm::initView() {
    emit KvUiManage::getInstance()->main_check(kSettleTab);
    view->clearSections();
    view->showCaptions(StatisticsView::Login::current());
    lbSettleAmount->clear();
    btnPrint->setFocus(Qt::OtherFocusReason);
    m_startTime = DateTimeUtil::OneDayStartMinute();
    m_endTime = DateTimeUtil::OneDayLastMinute();
    m_staffIds.clear();
    requestStat();
}

void SettleChildForm::requestStat() {
    // What prints from now on is the answer to this request.
    m_detail.reset();
    QStringList staff;
    for (qint64 id : m_staffIds)
        staff << QString::number(id);
    HttpAction::getInstance()->staffStat(DateTimeUtil::dateToString(m_startTime, kTimeFormat),
                                         DateTimeUtil::dateToString(m_endTime, kTimeFormat), staff);
}

void SettleChildForm::loadData(QSharedPointer<SettleDetailData> detail) {
    view->clearSections();
    m_detail = detail;
    if (!detail) {
        qCritical("settlement: no statistics in the reply");
        return;
    }
    const StatisticsView::Login login = StatisticsView::Login::current();
    view->showFigures(login, *detail, detail->startTime(), detail->endTime(), login.cashier);
    const QPointer<SumInfo> sum = detail->sumInfoObject();
    lbSettleAmount->setText(QStringLiteral("￥%1").arg(sum ? sum->amount() : QString()));
    view->addSections(detail->recordList());
}

void SettleChildForm::on_btnFilter_clicked() {
    const QPointer<SettleChildForm> self(this);
    auto* dialog = new SettleFilterDialog(m_startTime, m_endTime, m_staffIds,
                                          [self](QDateTime start, QDateTime end, QList<qint64> ids) {
                                              if (!self)
                                                  return;
                                              self->m_startTime = start;
                                              self->m_endTime = end;
                                              self->m_staffIds = ids;
                                              self->requestStat();
                                          });
    dialog->show();
}

void SettleChildForm::on_btnPrint_clicked() {
    if (!m_detail) {
        Toast::showTip(QStringLiteral("暂无结算数据，无法打印"), 0, false);
        return;
    }
    PrinterLogic::printSettle(m_detail.data());
}

void SettleChildForm::keyPressEvent(QKeyEvent* event) {
    BaseForm::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        btnPrint->limitClick();
}
