#include "SettingCheckoutForm.h"

#include "SettingWidgets.h"

#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/TitleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace SettingWidgets;

namespace {

// The voice prompts, by the index stored.
const QStringList kAudioTypes{QStringLiteral("实收金额"), QStringLiteral("订单金额"),
                              QStringLiteral("订单金额、优惠金额"), QStringLiteral("收款成功"),
                              QStringLiteral("不提示")};

// A one-character seconds field between two labels; returns the first label.
QLabel* addSecondsRow(QVBoxLayout* column, QWidget* parent, const QString& labelName, const QString& text,
                      QLineEdit* edit, const QString& unitName) {
    QHBoxLayout* line = rowLayout();
    QLabel* first = label(labelName, text, parent);
    line->addWidget(first);
    line->addWidget(edit);
    line->addWidget(label(unitName, QStringLiteral("秒"), parent));
    line->addStretch();
    column->addLayout(line);
    return first;
}

// A choice after its label; returns the label.
QLabel* addChoiceRow(QVBoxLayout* column, QWidget* parent, const QString& labelName, const QString& text,
                     QComboBox* box) {
    QHBoxLayout* line = rowLayout();
    QLabel* first = label(labelName, text, parent);
    line->addWidget(first);
    line->addWidget(box);
    line->addStretch();
    column->addLayout(line);
    return first;
}

} // namespace

SettingCheckoutForm::SettingCheckoutForm(QWidget* parent) : SettingPageForm(parent) {
    setObjectName(QStringLiteral("SettingCheckoutForm"));
    QVBoxLayout* page = pageColumn(QStringLiteral("widget"), QStringLiteral("收款设置"));
    QWidget* central = centralWidget();
    QScrollArea* scroll = new QScrollArea(central);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    QWidget* content = new QWidget();
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    QVBoxLayout* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(10);

    cbAutoCheckout = checkBox(QStringLiteral("cbAutoCheckout"),
                              QStringLiteral("自动收款(扫码后立即执行收款操作)"), content);
    cbChooseOperator =
        checkBox(QStringLiteral("cbChooseOperator"), QStringLiteral("收款前弹窗选择操作员工"), content);
    cbUseCoupon = checkBox(QStringLiteral("cbUseCoupon"), QStringLiteral("收款时使用优惠券"), content);
    cbAutoCloseForm =
        checkBox(QStringLiteral("cbAutoCloseForm"), QStringLiteral("收款后自动关闭收款页面"), content);
    cbClearAmount =
        checkBox(QStringLiteral("cbClearAmount"), QStringLiteral("关闭收款页面清空已输入金额"), content);
    cbOpenCash = checkBox(QStringLiteral("cbOpenCash"), QStringLiteral("开启现金支付"), content);
    for (QCheckBox* box :
         {cbAutoCheckout, cbChooseOperator, cbUseCoupon, cbAutoCloseForm, cbClearAmount, cbOpenCash})
        column->addWidget(box);

    cbUseSocket = comboBox(QStringLiteral("cbUseSocket"),
                           {QStringLiteral("极速模式"), QStringLiteral("稳定模式")}, content);
    QList<QLabel*> labels;
    labels << addChoiceRow(column, content, QStringLiteral("label_9"), QStringLiteral("收款模式选择："),
                           cbUseSocket);
    cbCheckoutAudioType = comboBox(QStringLiteral("cbCheckoutAudioType"), kAudioTypes, content);
    labels << addChoiceRow(column, content, QStringLiteral("label"), QStringLiteral("收银充值语音提示："),
                           cbCheckoutAudioType);
    cbSelfConsumeAudioType = comboBox(QStringLiteral("cbSelfConsumeAudioType"), kAudioTypes, content);
    labels << addChoiceRow(column, content, QStringLiteral("label_2"), QStringLiteral("自助消费语音提示："),
                           cbSelfConsumeAudioType);

    etCheckoutFormTime = numberEdit(QStringLiteral("etCheckoutFormTime"), 1, content);
    labels << addSecondsRow(column, content, QStringLiteral("label_3"),
                            QStringLiteral("收款、充值成功弹窗提示"), etCheckoutFormTime,
                            QStringLiteral("label_4"));
    etSelfConsumeSupendTime = numberEdit(QStringLiteral("etSelfConsumeSupendTime"), 1, content);
    labels << addSecondsRow(column, content, QStringLiteral("label_8"),
                            QStringLiteral("自助消费成功浮窗提示"), etSelfConsumeSupendTime,
                            QStringLiteral("label_7"));
    alignLabels(labels);
    column->addStretch();
    scroll->setWidget(content);
    page->addWidget(scroll);

    Button* save = addSaveButton();

    QWidget* order[] = {cbAutoCheckout,     cbChooseOperator,        cbUseCoupon,
                        cbAutoCloseForm,    cbClearAmount,           cbOpenCash,
                        cbUseSocket,        cbCheckoutAudioType,     cbSelfConsumeAudioType,
                        etCheckoutFormTime, etSelfConsumeSupendTime, save};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    finishForm();
}

void SettingCheckoutForm::reload() {
    SettingCheckout* own = loadOwnCopy(setting, true);
    cbUseCoupon->setChecked(own->isUseCouponCard());
    cbOpenCash->setChecked(own->isOpenCash());
    cbAutoCheckout->setChecked(own->isAutoCheckout());
    cbChooseOperator->setChecked(own->isChooseOperator());
    cbAutoCloseForm->setChecked(own->isAutoCloseForm());
    cbClearAmount->setChecked(own->isClearAmount());

    // Cash is offered only where the shop's agent allows it; hidden, the box keeps the loaded
    // value, which a save writes back unchanged.
    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    const QPointer<AgentInfo> agent = login ? login->agentInfoObject() : QPointer<AgentInfo>();
    cbOpenCash->setVisible(agent && agent->cashStatus() != 0);

    cbUseSocket->setCurrentIndex(own->isUseSocket() ? 0 : 1);
    selectIndex(cbCheckoutAudioType, own->checkoutAudioType());
    selectIndex(cbSelfConsumeAudioType, own->selfConsumeAudioType());
    etCheckoutFormTime->setText(QString::number(own->checkoutFormTime()));
    etSelfConsumeSupendTime->setText(QString::number(own->selfConsumeSupendTime()));
}

BaseSetting* SettingCheckoutForm::readControls() {
    if (!setting)
        return nullptr;
    setting->setIsUseCouponCard(cbUseCoupon->isChecked());
    setting->setIsOpenCash(cbOpenCash->isChecked());
    setting->setIsAutoCheckout(cbAutoCheckout->isChecked());
    setting->setIsChooseOperator(cbChooseOperator->isChecked());
    setting->setIsAutoCloseForm(cbAutoCloseForm->isChecked());
    setting->setIsClearAmount(cbClearAmount->isChecked());
    setting->setIsUseSocket(cbUseSocket->currentIndex() == 0);
    setting->setCheckoutAudioType(cbCheckoutAudioType->currentIndex());
    setting->setSelfConsumeAudioType(cbSelfConsumeAudioType->currentIndex());
    // A letter or an empty field counts as 0.
    setting->setCheckoutFormTime(number(etCheckoutFormTime));
    setting->setSelfConsumeSupendTime(number(etSelfConsumeSupendTime));
    return setting;
}

void SettingCheckoutForm::updateShared() {
    reloadShared(CacheManage::getInstance()->settingCheckout);
}
