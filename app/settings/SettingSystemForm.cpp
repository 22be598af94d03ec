#include "SettingSystemForm.h"

#include "SettingWidgets.h"

#include "model/GlobalConst.h"
#include "model/InputPatterns.h"
#include "service/CacheManage.h"
#include "service/ProxyDialog.h"
#include "session/CoreLinks.h"
#include "session/WindowSuspend.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/TitleBar.h"
#include "ui/UiTimings.h"

#include "SystemUtil.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>
#include <QtDebug>

using namespace SettingWidgets;

namespace {
constexpr int kMinOpacity = 1;
constexpr int kMaxOpacity = 100;
} // namespace

const QString SettingSystemForm::OPACITY_RANGE_TEXT = QStringLiteral("悬浮窗透明度范围为1-100");
const QString SettingSystemForm::AUTOSTART_FAILED_TEXT = QStringLiteral("开机自启动设置失败");

SettingSystemForm::SettingSystemForm(QWidget* parent) : SettingPageForm(parent) {
    setObjectName(QStringLiteral("SettingSystemForm"));
    QVBoxLayout* column = pageColumn(QStringLiteral("widget_3"), QStringLiteral("系统设置"));
    QWidget* central = centralWidget();
    QWidget* actionsRow = nullptr;
    QHBoxLayout* actions = row(QStringLiteral("widget"), central, &actionsRow);
    lbVersion = label(QStringLiteral("lbVersion"), QStringLiteral("当前版本："), actionsRow);
    Button* btnCheckUpdate =
        linkButton(QStringLiteral("btnCheckUpdate"), QStringLiteral("检查更新"), actionsRow);
    Button* btnUploadLog = linkButton(QStringLiteral("btnUploadLog"), QStringLiteral("上传日志"), actionsRow);
    QPushButton* btnProxy = new QPushButton(QStringLiteral("代理服务器"), actionsRow);
    btnProxy->setObjectName(QStringLiteral("btnProxy"));
    btnProxy->setWhatsThis(QStringLiteral("theme_label"));
    btnProxy->setAutoDefault(false);
    actions->addWidget(lbVersion);
    actions->addStretch();
    actions->addWidget(btnCheckUpdate);
    actions->addWidget(btnUploadLog);
    actions->addWidget(btnProxy);
    column->addWidget(actionsRow);

    QWidget* suspendRow = nullptr;
    QHBoxLayout* suspend = row(QStringLiteral("widget_2"), central, &suspendRow);
    cbShowSuspend = checkBox(QStringLiteral("cbShowSuspend"), QStringLiteral("显示右上角浮窗"), suspendRow);
    QLabel* opacityLabel = label(QStringLiteral("label_2"), QStringLiteral("透明度"), suspendRow);
    opacityLabel->setStyleSheet(QStringLiteral("margin-left:10px;"));
    etOpacity = numberEdit(QStringLiteral("etOpacity"), 3, suspendRow);
    etOpacity->setValidator(InputPatterns::validator(InputPatterns::DIGITS, etOpacity));
    suspend->addWidget(cbShowSuspend);
    suspend->addWidget(opacityLabel);
    suspend->addWidget(etOpacity);
    suspend->addWidget(label(QStringLiteral("label_3"), QStringLiteral("%"), suspendRow));
    suspend->addStretch();
    column->addWidget(suspendRow);

    cbShowTrayIcon = checkBox(QStringLiteral("cbShowTrayIcon"), QStringLiteral("显示右下角托盘"), central);
    cbAutoStart = checkBox(QStringLiteral("cbAutoStart"), QStringLiteral("开机自启动软件"), central);
    cbTopMost = checkBox(QStringLiteral("cbTopMost"), QStringLiteral("窗体持续置顶"), central);
    column->addWidget(cbShowTrayIcon);
    column->addWidget(cbAutoStart);
    column->addWidget(cbTopMost);
    column->addStretch();
    Button* save = addSaveButton();

    QWidget* order[] = {btnCheckUpdate, btnUploadLog, btnProxy,  cbShowSuspend, etOpacity,
                        cbShowTrayIcon, cbAutoStart,  cbTopMost, save};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    finishForm();
}

void SettingSystemForm::on_btnCheckUpdate_clicked() {
    CoreLinks::instance().checkUpdate();
}

void SettingSystemForm::on_btnUploadLog_clicked() {
    CoreLinks::instance().uploadLog();
}

void SettingSystemForm::on_btnProxy_clicked() {
    ProxyDialog* dialog = new ProxyDialog(nullptr);
    dialog->show();
}

void SettingSystemForm::reload() {
    SettingSystem* own = loadOwnCopy(setting, false);
    cbShowSuspend->setChecked(own->isShowSuspend());
    cbShowTrayIcon->setChecked(own->isShowTrayIcon());
    cbAutoStart->setChecked(own->isAutoStart());
    cbTopMost->setChecked(own->isSetTopMost());
    etOpacity->setText(QString::number(own->opacity()));
    lbVersion->setText(QStringLiteral("当前版本：V%1").arg(QString::fromLatin1(GlobalConst::VERSION_NAME)));
}

BaseSetting* SettingSystemForm::readControls() {
    if (!setting)
        return nullptr;
    const int opacity = number(etOpacity);
    if (opacity < kMinOpacity || opacity > kMaxOpacity) {
        tip(OPACITY_RANGE_TEXT);
        return nullptr;
    }
    setting->setIsAutoStart(cbAutoStart->isChecked());
    setting->setIsShowSuspend(cbShowSuspend->isChecked());
    setting->setIsShowTrayIcon(cbShowTrayIcon->isChecked());
    setting->setIsSetTopMost(cbTopMost->isChecked());
    setting->setOpacity(opacity);
    // Switched off, the floating window comes back at its default place when shown again. Left
    // on, it stays where the cashier last dragged it, also while this page was open (the
    // floating window keeps its place in the shared copy).
    if (!cbShowSuspend->isChecked()) {
        setting->setSupspendX(-1);
        setting->setSupspendY(-1);
    } else if (const QPointer<SettingSystem> shared = CacheManage::getInstance()->settingSystem) {
        setting->setSupspendX(shared->supspendX());
        setting->setSupspendY(shared->supspendY());
    }
    return setting;
}

void SettingSystemForm::updateShared() {
    reloadShared(CacheManage::getInstance()->settingSystem);
}

void SettingSystemForm::applySaved() {
    WindowSuspend::getInstance()->applySetting();
    emit KvUiManage::getInstance()->refresh_tray_icon(setting->isShowTrayIcon() ? 1 : 0);
    if (!SystemUtil::setAutoStart(setting->isAutoStart())) {
        qCritical("settings: the autostart entry could not be %s",
                  setting->isAutoStart() ? "written" : "removed");
        tip(AUTOSTART_FAILED_TEXT);
    }
    // The form in front now (this page) follows the switch at once; the others when next activated.
    if (BaseForm* current = qobject_cast<BaseForm*>(KvUiManage::getInstance()->currentForm.data())) {
        if (setting->isSetTopMost())
            current->foregroundTimer.start(UiTimings::current().foregroundMs);
        else
            current->foregroundTimer.stop();
    }
}
