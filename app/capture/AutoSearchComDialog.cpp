#include "AutoSearchComDialog.h"

#include "VirtualKey.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/Loading.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr int kEnter = 13;
} // namespace

AutoSearchComDialog::AutoSearchComDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("AutoSearchComDialog"));
    setWindowTitle(QStringLiteral("自动选择串口客显"));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 0);

    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto* row = new QHBoxLayout(widget);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    loading = new Loading(widget);
    loading->setObjectName(QStringLiteral("loading"));
    loading->setMinimumSize(34, 30);
    row->addWidget(loading);
    auto* waiting = new QLabel(QStringLiteral("等待串口客显数据中..."), widget);
    waiting->setObjectName(QStringLiteral("label_2"));
    row->addWidget(waiting);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(widget);

    lbMsg = new QLabel(this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setTextFormat(Qt::PlainText);
    lbMsg->setAlignment(Qt::AlignCenter);
    lbMsg->setWordWrap(true);
    lbMsg->setText(
        QStringLiteral("请返回收银软件并扫码录入任意商品，即可检测到客显数据，确认金额无误后保存即可。"));
    layout->addWidget(lbMsg);

    lbResult = new QLabel(this);
    lbResult->setObjectName(QStringLiteral("lbResult"));
    lbResult->setTextFormat(Qt::PlainText);
    lbResult->setAlignment(Qt::AlignCenter);
    lbResult->setStyleSheet(QStringLiteral("color:red;"));
    layout->addWidget(lbResult);

    btnSave = new Button(QStringLiteral("保存(Enter)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setMinimumHeight(32);
    btnSave->setEnabled(false);
    layout->addWidget(btnSave);

    resize(330, 181);
    fixSize();
    QMetaObject::connectSlotsByName(this);
}

void AutoSearchComDialog::setDetectedData(QString data, QString port) {
    lbMsg->setText(
        QStringLiteral("%1已检测到数据：%2,如无法识别金额和串口，请联系开发人员适配。").arg(port, data));
}

void AutoSearchComDialog::setPortAmount(QString amount, QString port) {
    m_currentPort = port;
    btnSave->setEnabled(true);
    lbResult->setText(QStringLiteral("当前串口：%1，金额：%2").arg(port, amount));
}

void AutoSearchComDialog::on_btnSave_clicked() {
    const QString port = m_currentPort;
    close();
    emit KvUiManage::getInstance()->refresh_identify_com(port);
}

void AutoSearchComDialog::showEvent(QShowEvent* event) {
    BaseDialog::showEvent(event);
    loading->start();
}

void AutoSearchComDialog::closeEvent(QCloseEvent* event) {
    BaseDialog::closeEvent(event);
    if (event->isAccepted())
        finish();
}

void AutoSearchComDialog::done(int result) {
    BaseDialog::done(result);
    finish();
}

void AutoSearchComDialog::finish() {
    if (m_finished)
        return;
    m_finished = true;
    loading->stop();
    emit close_event();
}

void AutoSearchComDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter && btnSave->isEnabled())
        btnSave->limitClick();
}
