#include "RefundDialog.h"

#include "DialogPieces.h"
#include "TradeLogic.h"

#include "ui/Button.h"

#include "MathUtil.h"
#include "VirtualKey.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>

const QString RefundDialog::AMOUNT_PATTERN = QStringLiteral("([0-9]{0,6}[\\.][0-9]{0,2})");

namespace {
constexpr int kEnter = 13;
} // namespace

using DialogPieces::button;
using DialogPieces::label;

QValidator* RefundDialog::amountValidator(QObject* parent) {
    return new QRegExpValidator(QRegExp(AMOUNT_PATTERN), parent);
}

RefundDialog::RefundDialog(QPointer<TradeData> trade, RefundAnswer callback, QWidget* parent)
    : BaseDialog(parent), trade(std::move(trade)), callback(std::move(callback)) {
    setObjectName(QStringLiteral("RefundDialog"));
    setWindowTitle(QStringLiteral("操作退款"));
    // Not modal: the authorisation it may ask for comes in front of it and takes the keys.
    setModal(false);
    auto* grid = new QGridLayout(this);

    grid->addWidget(label(this, "label_2", QStringLiteral("已退金额：")), 0, 0);
    auto* widget_2 = new QWidget(this);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    auto* refunded = new QHBoxLayout(widget_2);
    refunded->setContentsMargins(0, 0, 0, 0);
    lbRefundAmount = label(widget_2, "lbRefundAmount", QString());
    lbRefundAmount->setStyleSheet(QStringLiteral("color:red;"));
    btnAllAmount =
        button(widget_2, "btnAllAmount", QStringLiteral("全额"), QStringLiteral("theme_label"), 30);
    refunded->addWidget(lbRefundAmount, 1);
    refunded->addWidget(btnAllAmount);
    grid->addWidget(widget_2, 0, 1);

    grid->addWidget(label(this, "label", QStringLiteral("退款金额：")), 1, 0);
    etRefundAmount = new QLineEdit(this);
    etRefundAmount->setObjectName(QStringLiteral("etRefundAmount"));
    etRefundAmount->setMinimumHeight(32);
    etRefundAmount->setValidator(amountValidator(etRefundAmount));
    grid->addWidget(etRefundAmount, 1, 1);

    QLabel* reasonLabel = label(this, "label_3", QStringLiteral("退款原因："));
    reasonLabel->setStyleSheet(QStringLiteral("padding-top:3px;"));
    reasonLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(reasonLabel, 2, 0, Qt::AlignTop);
    etReason = new QLineEdit(this);
    etReason->setObjectName(QStringLiteral("etReason"));
    etReason->setMinimumHeight(100);
    etReason->setStyleSheet(QStringLiteral("padding-top:3px"));
    etReason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(etReason, 2, 1);
    grid->setRowStretch(3, 1);

    QWidget* widget = DialogPieces::buttonRow(this, &btnConfirm, "btnConfirm", QStringLiteral("确定(Enter)"),
                                              QString(), &btnCancel, "btnCancel", QStringLiteral("取消(Esc)"),
                                              QStringLiteral("theme_line"));
    grid->addWidget(widget, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    resize(330, 320);
    fixSize();
    QMetaObject::connectSlotsByName(this);
}

QString RefundDialog::restText() const {
    return MathUtil::toDecimalString(trade ? trade->incomeAmount() - refundedSum : 0.0, 2);
}

void RefundDialog::initData() {
    refundedSum = trade ? TradeLogic::refundedSum(*trade) : 0.0;
    lbRefundAmount->setText(QStringLiteral("￥%1").arg(MathUtil::toDecimalString(refundedSum, 2)));
    btnAllAmount->setText(QStringLiteral("全额(￥%1)").arg(restText()));
    btnAllAmount->click();
    etRefundAmount->setFocus(Qt::OtherFocusReason);
}

void RefundDialog::on_btnAllAmount_clicked() {
    etRefundAmount->setText(restText());
}

void RefundDialog::on_btnConfirm_clicked() {
    const QPointer<RefundDialog> self(this);
    const RefundAnswer answer = callback;
    TradeLogic::refund(
        trade, etRefundAmount->text(), etReason->text(),
        [self, answer](RefundOutcome outcome) {
            if (self)
                self->close();
            if (answer)
                answer(outcome);
        },
        true, this);
}

void RefundDialog::on_btnCancel_clicked() {
    close();
}

void RefundDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter && !event->isAutoRepeat())
        btnConfirm->limitClick();
}
