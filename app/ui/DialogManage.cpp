#include "DialogManage.h"

#include "KvUiManage.h"
#include "LoadingDialog.h"
#include "MathUtil.h"
#include "MessageDialog.h"
#include "MessageSuspend.h"

#include <QVariant>

namespace {

const QString& tipTitle() {
    static const QString title = QStringLiteral("温馨提示");
    return title;
}

std::function<int()>& payTipsSeconds() {
    static std::function<int()> seconds;
    return seconds;
}

std::function<void(const PayTipsText&, int)>& payTipsPresenter() {
    static std::function<void(const PayTipsText&, int)> presenter;
    return presenter;
}

double number(const QObject* object, const char* name) {
    return object->property(name).toDouble();
}

QString text(const QObject* object, const char* name) {
    return object->property(name).toString();
}

} // namespace

void DialogManage::showConfirm(QString message, std::function<void(bool)> callback) {
    (new MessageDialog(tipTitle(), message, 1, std::move(callback)))->showDialog();
}

void DialogManage::showTip(QString message, int type) {
    (new MessageDialog(tipTitle(), message, type, nullptr))->showDialog();
}

void DialogManage::showMessage(QString title, QString message, int type, std::function<void(bool)> callback) {
    (new MessageDialog(title, message, type, std::move(callback)))->showDialog();
}

QString DialogManage::asPlainText(const QString& text) {
    // Markup that holds the escaped text: the message reads it as markup, whatever the text is.
    return QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(text.toHtmlEscaped());
}

void DialogManage::closeAllMessages() {
    MessageDialog::closeAll();
}

void DialogManage::showLoading(QString text) {
    if (LoadingDialog* dialog = LoadingDialog::getInstance()) {
        dialog->showText(text);
    }
}

void DialogManage::hideLoading() {
    if (LoadingDialog* dialog = LoadingDialog::getInstance()) {
        dialog->close();
    }
}

void DialogManage::showMessageSuspend(QString message, int seconds) {
    if (message.isEmpty()) {
        return;
    }
    (new MessageSuspend(nullptr))->showMessage(message, seconds);
}

PayTipsText DialogManage::payTipsOf(const QObject* trade) {
    PayTipsText tips;
    if (!trade) {
        return tips;
    }
    const double income = number(trade, "incomeAmount");
    tips.amount = MathUtil::toDecimalString(income, 2);
    tips.time = text(trade, "createTime").mid(5, 14);
    tips.operatorName = text(trade, "merchantUserName");
    tips.payType = text(trade, "payType");

    const QString module = text(trade, "module");
    if (module == QLatin1String("pay")) {
        const double sum = number(trade, "memberCoupon") + number(trade, "activityCoupon") +
                           number(trade, "cardCoupon") + number(trade, "pointDeduction");
        if (MathUtil::compare(sum, 0)) {
            tips.discount = QStringLiteral("已优惠%1").arg(MathUtil::toDecimalString(sum, 2));
        }
    } else if (module == QLatin1String("recharge")) {
        tips.discount = QStringLiteral("会员充值收款");
    } else if (module == QLatin1String("gas")) {
        const double saved = number(trade, "originProductAmount") - income;
        if (MathUtil::compare(saved, 0)) {
            tips.discount = QStringLiteral("已优惠%1").arg(MathUtil::toDecimalString(saved, 2));
        }
    }
    return tips;
}

void DialogManage::showPayTips(QObject* trade) {
    if (!trade)
        return;
    if (!payTipsSeconds() || !payTipsPresenter()) {
        KvUiManage::getInstance()->unwiredCalls << QStringLiteral("payTips");
        qCritical("notice pop-up: no presenter linked");
        return;
    }
    const int seconds = payTipsSeconds()();
    if (seconds <= 0) {
        return;
    }
    payTipsPresenter()(payTipsOf(trade), seconds);
}

void DialogManage::setPayTipsSeconds(std::function<int()> seconds) {
    payTipsSeconds() = std::move(seconds);
}

void DialogManage::setPayTipsPresenter(std::function<void(const PayTipsText&, int)> presenter) {
    payTipsPresenter() = std::move(presenter);
}
