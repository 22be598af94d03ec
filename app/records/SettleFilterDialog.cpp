#include "SettleFilterDialog.h"

#include "model/UserInfo.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/QFlowLayout.h"
#include "ui/calendar/ZDateTimeEdit.h"

#include "DateTimeUtil.h"
#include "VirtualKey.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kEnter = 13;
const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm");

ZDateTimeEdit* dateEdit(QWidget* parent, const char* name) {
    auto* edit = new ZDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFormat(kFormat);
    edit->setMinimumHeight(25);
    return edit;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

SettleFilterDialog::SettleFilterDialog(QDateTime start, QDateTime end, QList<qint64> ids, Callback callback,
                                       QWidget* parent)
    : BaseDialog(parent), m_startTime(std::move(start)), m_endTime(std::move(end)),
      m_staffIds(std::move(ids)), m_callback(std::move(callback)) {
    setObjectName(QStringLiteral("SettleFilterDialog"));
    resize(330, 316);
    setWindowTitle(QStringLiteral("筛选"));
    auto* column = new QVBoxLayout(this);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    // The two dates one above the other, so that each shows whole beside its calendar button.
    auto* rows = new QGridLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    QLabel* dateLabel = caption(content, "label", QStringLiteral("日期："));
    dateLabel->setMinimumHeight(20);
    startDateTime = dateEdit(content, "startDateTime");
    endTime = dateEdit(content, "endTime");
    rows->addWidget(dateLabel, 0, 0);
    rows->addWidget(startDateTime, 0, 1);
    rows->addWidget(caption(content, "label_2", QStringLiteral("-")), 1, 0, Qt::AlignCenter);
    rows->addWidget(endTime, 1, 1);

    QLabel* codeLabel = caption(content, "label_3", QStringLiteral("收款码："));
    codeLabel->setMinimumHeight(20);
    codeLabel->setStyleSheet(QStringLiteral("margin-top:3px;"));
    codeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layoutCode = new QWidget(content);
    layoutCode->setObjectName(QStringLiteral("layoutCode"));
    m_codes = new QFlowLayout(layoutCode, 0, -1, -1);
    rows->addWidget(codeLabel, 2, 0, Qt::AlignTop);
    rows->addWidget(layoutCode, 2, 1);
    rows->setColumnStretch(1, 1);
    rows->setRowStretch(3, 1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    btnConfirm = new Button(QStringLiteral("确定(Enter)"), this);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm->setMinimumHeight(32);
    btnReset = new Button(QStringLiteral("重置"), QStringLiteral("theme_line"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setMinimumHeight(32);
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnReset);
    column->addLayout(buttons);

    QMetaObject::connectSlotsByName(this);
}

void SettleFilterDialog::initData() {
    startDateTime->setDateTime(m_startTime);
    endTime->setDateTime(m_endTime);
    for (const QPointer<QCheckBox>& box : m_boxes)
        delete box.data();
    m_boxes.clear();
    const QPointer<UserResult> codes = CacheManage::getInstance()->userCodeResult;
    if (!codes)
        return;
    for (const QPointer<UserInfo>& staff : codes->userListObjects()) {
        if (!staff)
            continue;
        const qint64 userId = staff->userId();
        // A check box reads "&" as a shortcut mark; the name shows as it is.
        auto* box =
            new QCheckBox(staff->realname().replace(QLatin1Char('&'), QStringLiteral("&&")), layoutCode);
        box->setWhatsThis(QStringLiteral("common"));
        box->setChecked(m_staffIds.contains(userId));
        connect(box, &QCheckBox::clicked, this, [this, userId](bool checked) { toggle(userId, checked); });
        m_codes->addWidget(box);
        m_boxes << box;
    }
}

void SettleFilterDialog::toggle(qint64 userId, bool checked) {
    if (checked && !m_staffIds.contains(userId))
        m_staffIds.append(userId);
    else
        m_staffIds.removeOne(userId);
}

void SettleFilterDialog::on_btnConfirm_clicked() {
    const QDateTime start = startDateTime->dateTime();
    const QDateTime end = endTime->dateTime();
    const QList<qint64> ids = m_staffIds;
    const Callback callback = m_callback;
    close();
    if (callback)
        callback(start, end, ids);
}

void SettleFilterDialog::on_btnReset_clicked() {
    startDateTime->setDateTime(DateTimeUtil::OneDayStartMinute());
    endTime->setDateTime(DateTimeUtil::OneDayLastMinute());
    m_staffIds.clear();
    btnConfirm->limitClick();
}

void SettleFilterDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        btnConfirm->limitClick();
}
