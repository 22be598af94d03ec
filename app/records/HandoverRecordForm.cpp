#include "HandoverRecordForm.h"

#include "HandoverChildForm.h"
#include "HandoverDetailForm.h"
#include "HandoverRecordAdapter.h"

#include "model/JsonBinding.h"
#include "model/SettleRecordResult.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/Button.h"
#include "ui/KvListView.h"
#include "ui/KvUiManage.h"
#include "ui/TitledColumn.h"
#include "ui/Toast.h"
#include "ui/calendar/ZDateTimeEdit.h"

#include "DateTimeUtil.h"
#include "VirtualKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

ZDateTimeEdit* dateEdit(QWidget* parent, const char* name) {
    auto* edit = new ZDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFormat(kTimeFormat);
    edit->setMinimumHeight(26);
    return edit;
}

Button* barButton(QWidget* parent, const char* name, const QString& text, const QString& tag) {
    auto* button = new Button(text, tag, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(75, 32);
    return button;
}

} // namespace

HandoverRecordForm::HandoverRecordForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("HandoverRecordForm"));
    const TitledColumn frame = TitledColumn::make(this, "widget", QStringLiteral("交班记录"), 6);
    QWidget* central = centralWidget();
    QVBoxLayout* column = frame.column;
    widget = frame.titleBar;

    auto* dates = new QHBoxLayout();
    dates->setContentsMargins(0, 0, 0, 0);
    dtStartTime = dateEdit(central, "dtStartTime");
    dtEndTime = dateEdit(central, "dtEndTime");
    auto* dash = new QLabel(QStringLiteral("-"), central);
    dash->setObjectName(QStringLiteral("label"));
    dates->addWidget(dtStartTime, 1);
    dates->addWidget(dash);
    dates->addWidget(dtEndTime, 1);
    column->addLayout(dates);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    btnFilterAccount = new Button(QStringLiteral("员工帐号"), QStringLiteral("theme_label"), central);
    btnFilterAccount->setObjectName(QStringLiteral("btnFilterAccount"));
    btnQuery = barButton(central, "btnQuery", QStringLiteral("查询(Enter)"), QString());
    btnReset = barButton(central, "btnReset", QStringLiteral("重置"), QStringLiteral("theme_line"));
    buttons->addWidget(btnFilterAccount);
    buttons->addStretch(1);
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnReset);
    column->addLayout(buttons);

    lv = new KvListView(central);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setStyleSheet(QStringLiteral("#lv{border:none;}"));
    column->addWidget(lv, 1);

    // No initForm: this window keeps its plain frame and may be resized.
    setWindowTitle(QString());
    QMetaObject::connectSlotsByName(this);
    connect(KvUiManage::getInstance(), &KvUiManage::handover_record_load_data, this,
            &HandoverRecordForm::loadData);
    connect(lv, &KvListView::onLoadMore, this, &HandoverRecordForm::onLoadMore);
    connect(CacheManage::getInstance(), &CacheManage::sessionChanged, this, [this]() { dropChosen(); });
}

void HandoverRecordForm::initView() {
    btnFilterAccount->hide();
    dtStartTime->setDateTime(DateTimeUtil::OneDayStartMinute());
    dtEndTime->setDateTime(DateTimeUtil::OneDayLastMinute());
    queryFirstPage();
}

void HandoverRecordForm::queryFirstPage() {
    m_pageIndex = 1;
    m_totalCount = 0;
    // Until page 1 answers, no other page is shown.
    m_lastPage = 0;
    m_startTime = DateTimeUtil::dateToString(dtStartTime->dateTime(), kTimeFormat);
    m_endTime = DateTimeUtil::dateToString(dtEndTime->dateTime(), kTimeFormat);
    query();
}

void HandoverRecordForm::query() {
    HttpAction::getInstance()->printRecordList(m_startTime, m_endTime, QVariantList(), m_pageIndex);
}

void HandoverRecordForm::loadData(QSharedPointer<SettleRecordResult> page) {
    if (!page) {
        qCritical("handover records: no page");
        return;
    }
    const int before = lv->count();
    const int index = page->index();
    if (index == 1) {
        lv->setItems<HandoverRecordAdapter>(page->recordListObjects());
    } else if (m_lastPage > 0 && index == m_lastPage + 1) {
        lv->addItems<HandoverRecordAdapter>(page->recordListObjects());
    } else {
        // Its records go with the reply.
        qInfo() << "handover records: page" << index << "not shown after page" << m_lastPage;
        return;
    }
    m_lastPage = index;
    m_totalCount = page->totalCount();
    for (int row = index == 1 ? 0 : before; row < lv->count(); ++row) {
        auto* adapter = qobject_cast<HandoverRecordAdapter*>(lv->itemWidget(lv->item(row)));
        if (adapter)
            connect(adapter, &HandoverRecordAdapter::detailRequested, this, &HandoverRecordForm::showDetail);
    }
}

void HandoverRecordForm::onLoadMore() {
    if (lv->rowData.size() < m_totalCount) {
        m_pageIndex = m_lastPage + 1;
        query();
    } else {
        Toast::showTip(QStringLiteral("已经没有更多数据啦！"), 0, false);
    }
}

void HandoverRecordForm::showDetail(SettleRecordData* record) {
    if (!record) {
        Toast::showTip(QStringLiteral("数据有误，请返回重新进入。"), 0, false);
        return;
    }
    auto* copy = new SettleRecordData(this);
    variantMapToQObject(qobjectToVariantMap(record, JsonBindingCore::defaultIgnoreList()), copy);
    dropChosen();
    m_chosen = copy;
    CacheManage::getInstance()->handoverRecord = copy;
    KvUiManage::getInstance()->showForm<HandoverDetailForm>(false);
}

void HandoverRecordForm::dropChosen() {
    delete m_chosen.data();
}

void HandoverRecordForm::on_btnQuery_clicked() {
    queryFirstPage();
}

void HandoverRecordForm::on_btnClose_clicked() {
    HandoverChildForm::showPage();
}

void HandoverRecordForm::on_btnFilterAccount_clicked() {}

void HandoverRecordForm::on_btnReset_clicked() {}

void HandoverRecordForm::keyPressEvent(QKeyEvent* event) {
    switch (VirtualKey::fromKeyEvent(event)) {
    case kEnter:
        btnQuery->limitClick();
        break;
    case kEsc:
        on_btnClose_clicked();
        break;
    default:
        break;
    }
}
