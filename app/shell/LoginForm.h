#pragma once

#include "model/settings/SettingLogin.h"
#include "ui/BaseForm.h"

#include <QString>
#include <QTimer>

class Button;
class LoginCodeResult;
class LoginInput;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TrayIcon;

// The login window, the first form on screen and the one logout comes back to. A cashier logs in
// with shop, account and password, or by scanning the login QR code with WeChat. The window
// checks the fields, remembers the accounts and shops of successful password logins (and the
// password when asked), and logs in by itself once per run when that was ticked. The request
// layer does the login itself: it stores the result, hides this window and starts the services.
//
// Made once by the window switcher and never deleted. Everything runs on the GUI thread.
class LoginForm : public BaseForm {
    Q_OBJECT
public:
    explicit LoginForm(QWidget* parent = nullptr);

    // The remembered login, as loaded at the last show.
    const SettingLogin& remembered() const { return settingLogin; }
    // The QR code on display (its codeNum); empty before the first and while a refresh loads.
    QString shownQrCode() const { return qrCodeNum; }
    // The service says the code on display was scanned: "用户已扫码".
    void onQrScanned();

public slots:
    // Asks for a new QR code.
    void on_btnRefreshQr_clicked();
    // Checks the fields and starts the password login.
    void on_btnLogin_clicked();
    void on_btnAgreement_clicked();
    // Password mode while rbAccount is checked; otherwise QR mode, which asks for a code.
    void login_type_checked();
    // A QR code from the service (the code belongs to the sender, valid during the call only).
    void getLoginCode(bool ok, LoginCodeResult* code);
    // Asks whether to end the program.
    void on_btnClose_clicked();
    // One poll of the QR code's state.
    void queryScanResultTick();
    // The proxy settings, not modal.
    void on_btnProxy_clicked();

protected:
    // At every show: the remembered login, password mode, the focus on the shop, and the
    // automatic login when it is due.
    void initView() override;
    // Enter logs in (password mode), F5 refreshes the QR code (QR mode), Esc asks to exit.
    void keyPressEvent(QKeyEvent* event) override;
    // Hiding stops the QR poll.
    void hideEvent(QHideEvent* event) override;
    // The first paint lets the work that waits for it run (afterFirstPaint).
    void paintEvent(QPaintEvent* event) override;

private:
    // What a password login sent, remembered when it succeeds.
    struct Attempt {
        QString account;
        QString password;
        bool rememberPassword = false;
        bool autoLogin = false;
    };

    void setUpWidgets();
    // What the window's making leaves until the window is on screen, so that it shows sooner: the
    // first QR code request (its transfer loads the TLS and HTTP libraries) and the start-up line
    // and task. Runs once, after the first paint, or at a hide that comes before any paint.
    void afterFirstPaint();
    // The tray icon lives on this form for the whole process.
    void initTrayIcon();
    // After a password login: remembers it when it succeeded.
    void onLoginResult(bool ok, const Attempt& attempt);
    // The shop id to send for the shop box's text: a remembered shop's id, or the text itself.
    QString shopIdFor(const QString& shopText) const;
    // True while codeNum is the code on display and the window shows.
    bool isCurrentQrCode(const QString& codeNum) const;

    QLabel* imgLogo = nullptr;
    QPushButton* btnClose = nullptr;
    QRadioButton* rbAccount = nullptr;
    QRadioButton* rbScan = nullptr;
    QWidget* layoutAccount = nullptr;
    LoginInput* etLoginShopId = nullptr;
    LoginInput* etLoginAccount = nullptr;
    QLineEdit* etLoginPsw = nullptr;
    QCheckBox* cbRememberPsw = nullptr;
    QCheckBox* cbAutoLogin = nullptr;
    Button* btnLogin = nullptr;
    QWidget* layoutScan = nullptr;
    QLabel* lbQrCode = nullptr;
    Button* btnRefreshQr = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    Button* btnAgreement = nullptr;
    QLabel* lbVersion = nullptr;
    Button* btnProxy = nullptr;

    SettingLogin settingLogin;
    // The program's tray icon (shown, hidden and deleted through KvUiManage::refresh_tray_icon).
    TrayIcon* trayIcon = nullptr;
    // The automatic login has not run yet in this process.
    bool autoLoginPending = true;
    // afterFirstPaint has been scheduled or has run.
    bool firstPaintSeen = false;
    QTimer qrPollTimer;
    // The code on display; empty while none is (before the first, and while a refresh loads).
    QString qrCodeNum;
    // Ticks left before the code on display counts as expired.
    int qrTicksLeft = 0;
    // A poll is out: ticks send nothing until it is answered, so polls never pile up.
    bool qrPollOut = false;
};
