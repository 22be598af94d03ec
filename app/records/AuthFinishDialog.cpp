#include "AuthFinishDialog.h"

#include "DialogPieces.h"
#include "RefundDialog.h"
#include "TradeLogic.h"

#include "ui/Button.h"

#include "MathUtil.h"
#include "VirtualKey.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kEnter = 13;

QLineEdit* amountEdit(QWidget* parent, const char* name, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(32);
    edit->setValidator(RefundDialog::amountValidator(edit));
    return edit;
}

} // namespace

using DialogPieces::label;

AuthFinishDialog::AuthFinishDialog(QPointer<TradeData> trade, std::function<void()> confirmed,
                                   QWidget* parent)
    : BaseDialog(parent), trade(std::move(trade)), m_confirmed(std::move(confirmed)) {
    setObjectName(QStringLiteral("AuthFinishDialog"));
    setWindowTitle(QStringLiteral("预授权操作"));
    setModal(false);
    auto* grid = new QGridLayout(this);

    grid->addWidget(label(this, "label", QStringLiteral("预授权金额：")), 0, 0);
    lbAmount = label(this, "lbAmount", QStringLiteral("￥18.88"));
    lbAmount->setMinimumHeight(32);
    grid->addWidget(lbAmount, 0, 1);
    grid->addWidget(label(this, "label_3", QStringLiteral("消费金额：")), 1, 0);
    etAmount = amountEdit(this, "etAmount", QStringLiteral("请输入消费金额"));
    grid->addWidget(etAmount, 1, 1);
    grid->addWidget(label(this, "label_4", QStringLiteral("不打折金额：")), 2, 0);
    etUnDiscountAmount = amountEdit(this, "etUnDiscountAmount", QStringLiteral("请输入不打折金额"));
    grid->addWidget(etUnDiscountAmount, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setRowMinimumHeight(3, 40);

    QWidget* widget =
        DialogPieces::buttonRow(this, &btnFinish, "btnFinish", QStringLiteral("预授权完成(Enter)"), QString(),
                                &btnCancel, "btnCancel", QStringLiteral("取消(Esc)"), QString());
    grid->addWidget(widget, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    resize(330, 320);
    fixSize();
    QMetaObject::connectSlotsByName(this);
}

void AuthFinishDialog::initData() {
    lbAmount->setText(
        QStringLiteral("￥%1").arg(MathUtil::toDecimalString(trade ? trade->incomeAmount() : 0.0, 2)));
    etAmount->setFocus(Qt::OtherFocusReason);
}

void AuthFinishDialog::on_btnFinish_clicked() {
    if (TradeLogic::authFinish(trade, etAmount->text(), etUnDiscountAmount->text(), m_confirmed))
        close();
}

void AuthFinishDialog::on_btnCancel_clicked() {
    close();
}

void AuthFinishDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter && !event->isAutoRepeat())
        btnFinish->limitClick();
}
