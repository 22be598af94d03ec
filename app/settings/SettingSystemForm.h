#pragma once

#include "SettingPageForm.h"

#include "model/settings/SettingSystem.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;

// "系统设置": the floating amount window (shown, opacity 1 to 100), the tray icon, starting with
// the desktop session and keeping the windows in front (SettingSystem), with the update check,
// the log upload and the proxy dialog. A save reloads the shared copy in place and applies it at
// once: the floating window, the tray icon, the autostart entry and this form's foreground timer.
class SettingSystemForm : public SettingPageForm {
    Q_OBJECT
public:
    explicit SettingSystemForm(QWidget* parent = nullptr);

    static const QString OPACITY_RANGE_TEXT;    // "悬浮窗透明度范围为1-100"
    static const QString AUTOSTART_FAILED_TEXT; // "开机自启动设置失败"

    // The page's own copy: made on the first show, reloaded on every show.
    QPointer<SettingSystem> setting;

public slots:
    void on_btnCheckUpdate_clicked();
    void on_btnUploadLog_clicked();
    // A new proxy dialog on every click, each deleting itself when closed.
    void on_btnProxy_clicked();

protected:
    void reload() override;
    BaseSetting* readControls() override;
    void updateShared() override;
    void applySaved() override;

private:
    QLabel* lbVersion = nullptr;
    QCheckBox* cbShowSuspend = nullptr;
    QLineEdit* etOpacity = nullptr;
    QCheckBox* cbShowTrayIcon = nullptr;
    QCheckBox* cbAutoStart = nullptr;
    QCheckBox* cbTopMost = nullptr;
};
