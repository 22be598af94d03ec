#pragma once

#include "ui/BaseDialog.h"

#include <QString>

class Button;
class QLabel;
class QLineEdit;
class QRadioButton;
class SettingProxy;

// "代理服务器": edits the saved SOCKS5 proxy (on or off, address, port, user name, password) and
// tests a proxy before it is saved. Opened from the login window and the system settings page,
// without parent; deleted when closed. A test still running when the dialog closes reports to
// nobody.
class ProxyDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit ProxyDialog(QWidget* parent = nullptr);

signals:
    // The result text of a proxy test.
    void connectMsg(QString message);

public slots:
    void on_btnSave_clicked();
    void on_btnTest_clicked();
    void connect_Msg(QString message);

protected:
    void initData() override;
    // Esc closes the dialog; Enter saves.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRadioButton* rbOpen = nullptr;
    QRadioButton* rbClose = nullptr;
    QLineEdit* etAddress = nullptr;
    QLineEdit* etPort = nullptr;
    QLineEdit* etAccount = nullptr;
    QLineEdit* etPsw = nullptr;
    QLabel* lbMsg = nullptr;
    Button* btnTest = nullptr;
    Button* btnSave = nullptr;
    SettingProxy* m_setting = nullptr;
};
