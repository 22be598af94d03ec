#include "ProxyDialog.h"

#include "CacheManage.h"
#include "ProxyManage.h"
#include "SettingHelper.h"
#include "VirtualKey.h"
#include "ui/Button.h"
#include "ui/Toast.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kEnter = 13;

QLineEdit* makeEdit(const QString& name, int maxLength, QWidget* parent) {
    QLineEdit* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setMinimumHeight(26);
    return edit;
}

} // namespace

ProxyDialog::ProxyDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("ProxyDialog"));
    setWindowTitle(QStringLiteral("代理服务器"));

    QVBoxLayout* layout = new QVBoxLayout(this);

    QHBoxLayout* switchRow = new QHBoxLayout();
    QLabel* switchLabel = new QLabel(QStringLiteral("是否使用socks5代理："), this);
    rbOpen = new QRadioButton(QStringLiteral("开启"), this);
    rbOpen->setObjectName(QStringLiteral("rbOpen"));
    rbClose = new QRadioButton(QStringLiteral("关闭"), this);
    rbClose->setObjectName(QStringLiteral("rbClose"));
    QButtonGroup* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(rbOpen);
    group->addButton(rbClose);
    switchRow->addWidget(switchLabel);
    switchRow->addWidget(rbOpen);
    switchRow->addWidget(rbClose);
    switchRow->addStretch();
    layout->addLayout(switchRow);

    QGridLayout* grid = new QGridLayout();
    etAddress = makeEdit(QStringLiteral("etAddress"), 50, this);
    etPort = makeEdit(QStringLiteral("etPort"), 8, this);
    etAccount = makeEdit(QStringLiteral("etAccount"), 20, this);
    etPsw = makeEdit(QStringLiteral("etPsw"), 20, this);
    etPsw->setEchoMode(QLineEdit::Password);
    const QList<QPair<QString, QLineEdit*>> rows{{QStringLiteral("地址："), etAddress},
                                                 {QStringLiteral("端口："), etPort},
                                                 {QStringLiteral("用户名："), etAccount},
                                                 {QStringLiteral("密码："), etPsw}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(rows.at(row).first, this), row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    layout->addLayout(grid);

    lbMsg = new QLabel(this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setStyleSheet(QStringLiteral("color:red"));
    lbMsg->setAlignment(Qt::AlignCenter);
    lbMsg->setWordWrap(true);
    lbMsg->setTextFormat(Qt::PlainText);
    layout->addWidget(lbMsg);

    QHBoxLayout* buttons = new QHBoxLayout();
    btnTest = new Button(QStringLiteral("测试连接"), QStringLiteral("theme_line"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnTest->setMinimumHeight(32);
    btnSave = new Button(QStringLiteral("保存(Enter)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setMinimumHeight(32);
    buttons->addWidget(btnTest);
    buttons->addWidget(btnSave);
    layout->addLayout(buttons);

    resize(288, 241);
    fixSize();
    QMetaObject::connectSlotsByName(this);
    connect(this, &ProxyDialog::connectMsg, this, &ProxyDialog::connect_Msg);
}

void ProxyDialog::initData() {
    m_setting = &CacheManage::getInstance()->settingProxy;
    etAddress->setText(m_setting->address());
    etPort->setText(m_setting->port());
    etAccount->setText(m_setting->userName());
    etPsw->setText(m_setting->password());
    if (m_setting->isOpen())
        rbOpen->setChecked(true);
    else
        rbClose->setChecked(true);
}

void ProxyDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        btnSave->limitClick();
}

void ProxyDialog::on_btnSave_clicked() {
    if (rbOpen->isChecked()) {
        if (etAddress->text().isEmpty()) {
            Toast::showTip(QStringLiteral("请输入代理地址"), 0, false);
            return;
        }
        if (etPort->text().isEmpty()) {
            Toast::showTip(QStringLiteral("请输入端口"), 0, false);
            return;
        }
    }
    if (!m_setting)
        m_setting = &CacheManage::getInstance()->settingProxy;
    m_setting->setAddress(etAddress->text());
    m_setting->setPort(etPort->text());
    m_setting->setUserName(etAccount->text());
    m_setting->setPassword(etPsw->text());
    m_setting->setIsOpen(rbOpen->isChecked());
    const bool saved = SettingHelper::save(m_setting);
    // Applying reloads the file, so after a failed write the program keeps using what is saved.
    ProxyManage::applyProxy();
    if (!saved) {
        Toast::showTip(QStringLiteral("保存失败"), 0, false);
        return;
    }
    close();
    Toast::showTip(QStringLiteral("保存成功"), 0, false);
}

void ProxyDialog::on_btnTest_clicked() {
    if (etAddress->text().isEmpty()) {
        Toast::showTip(QStringLiteral("请输入代理地址"), 0, false);
        return;
    }
    if (etPort->text().isEmpty()) {
        Toast::showTip(QStringLiteral("请输入端口"), 0, false);
        return;
    }
    lbMsg->setText(QStringLiteral("测试连接中..."));
    const QByteArray proxy = (etAddress->text() + QLatin1Char(':') + etPort->text()).toUtf8();
    QByteArray credentials;
    if (!etAccount->text().isEmpty() && !etPsw->text().isEmpty())
        credentials = (etAccount->text() + QLatin1Char(':') + etPsw->text()).toUtf8();
    QPointer<ProxyDialog> self(this);
    ProxyManage::testProxy(proxy, credentials, [self](QString message) {
        if (self)
            emit self->connectMsg(message);
    });
}

void ProxyDialog::connect_Msg(QString message) {
    lbMsg->setText(message);
}
