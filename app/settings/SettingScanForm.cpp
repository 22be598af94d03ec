#include "SettingScanForm.h"

#include "SettingWidgets.h"

#include "session/CoreLinks.h"
#include "ui/Button.h"
#include "ui/TitleBar.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace SettingWidgets;

const QString SettingScanForm::DELAY_RANGE_TEXT = QStringLiteral("扫码识别时间范围为1-1000毫秒");

SettingScanForm::SettingScanForm(QWidget* parent) : SettingPageForm(parent) {
    setObjectName(QStringLiteral("SettingScanForm"));
    QVBoxLayout* column = pageColumn(QStringLiteral("widget"), QStringLiteral("扫码设置"));
    QWidget* central = centralWidget();
    QWidget* agreementRow = makeAgreementRow(QStringLiteral("widget_2"));
    column->addWidget(agreementRow);

    column->addWidget(line(QStringLiteral("line"), central));

    cbOpenScanMonitor =
        checkBox(QStringLiteral("cbOpenScanMonitor"), QStringLiteral("启用扫码收款功能"), central);
    cbAlwaysOnline = checkBox(QStringLiteral("cbAlwaysOnline"), QStringLiteral("防干扰模式"), central);
    column->addWidget(cbOpenScanMonitor);
    column->addWidget(cbAlwaysOnline);

    QHBoxLayout* delay = rowLayout();
    etDelayTime = numberEdit(QStringLiteral("etDelayTime"), 4, central);
    delay->addWidget(label(QStringLiteral("label_3"), QStringLiteral("扫码识别时间"), central));
    delay->addWidget(etDelayTime);
    delay->addWidget(label(QStringLiteral("label_2"), QStringLiteral("毫秒"), central));
    delay->addWidget(label(QStringLiteral("label_4"), QStringLiteral("(1-1000ms,默认150ms)"), central));
    delay->addStretch();
    column->addLayout(delay);

    QHBoxLayout* kinds = rowLayout();
    kinds->setSpacing(4);
    cbWxPay = checkBox(QStringLiteral("cbWxPay"), QStringLiteral("微信"), central);
    cbAliPay = checkBox(QStringLiteral("cbAliPay"), QStringLiteral("支付宝"), central);
    cbUnionPay = checkBox(QStringLiteral("cbUnionPay"), QStringLiteral("银联云闪付"), central);
    cbMemberPay = checkBox(QStringLiteral("cbMemberPay"), QStringLiteral("会员钱包"), central);
    kinds->addWidget(label(QStringLiteral("label"), QStringLiteral("支付方式："), central));
    for (QCheckBox* box : {cbWxPay, cbAliPay, cbUnionPay, cbMemberPay})
        kinds->addWidget(box);
    kinds->addStretch();
    column->addLayout(kinds);
    column->addStretch();
    Button* save = addSaveButton();

    // The agreement row's own three come first, in the order they were made.
    QWidget* order[] = {agreementRow->findChild<QWidget*>(QStringLiteral("btnDisclaimer")),
                        cbOpenScanMonitor,
                        cbAlwaysOnline,
                        etDelayTime,
                        cbWxPay,
                        cbAliPay,
                        cbUnionPay,
                        cbMemberPay,
                        save};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    finishForm();
}

void SettingScanForm::reload() {
    SettingScan* own = loadOwnCopy(setting, false);
    cbOpenScanMonitor->setChecked(own->openScanMonitor());
    cbAlwaysOnline->setChecked(own->openAlwaysOnline());
    cbWxPay->setChecked(own->wxPay());
    cbAliPay->setChecked(own->aliPay());
    cbUnionPay->setChecked(own->unionPay());
    cbMemberPay->setChecked(own->memberPay());
    etDelayTime->setText(QString::number(own->delayTime()));
}

BaseSetting* SettingScanForm::readControls() {
    if (!setting)
        return nullptr;
    // 0 or no number would switch scanning off behind the cashier's back, and a long time would
    // take ordinary typing for scanner bursts: only the range the page names is stored.
    bool ok = false;
    const int delay = number(etDelayTime, &ok);
    if (!ok || delay < MIN_DELAY_MS || delay > MAX_DELAY_MS) {
        tip(DELAY_RANGE_TEXT);
        return nullptr;
    }
    setting->setOpenScanMonitor(cbOpenScanMonitor->isChecked());
    setting->setOpenAlwaysOnline(cbAlwaysOnline->isChecked());
    setting->setWxPay(cbWxPay->isChecked());
    setting->setAliPay(cbAliPay->isChecked());
    setting->setUnionPay(cbUnionPay->isChecked());
    setting->setMemberPay(cbMemberPay->isChecked());
    setting->setDelayTime(delay);
    return setting;
}

void SettingScanForm::applySaved() {
    CoreLinks::instance().initScanner();
}
