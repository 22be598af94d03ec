#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

// The program's tray icon ("PeltoDesk"), visible from creation. While a cashier is logged in, its
// context request pops the floating window's menu at the cursor and a click or double click opens
// the checkout page; before login it does nothing. KvUiManage::refresh_tray_icon shows (1), hides
// (0) or deletes (-1, at exit) it. Lives as long as its parent (the login window).
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

    // The icon; null once deleted.
    QSystemTrayIcon* trayIcon() const { return m_trayIcon.data(); }

public slots:
    void icon_clicked(QSystemTrayIcon::ActivationReason reason);
    void refreshTrayIcon(int state);

private:
    QPointer<QSystemTrayIcon> m_trayIcon;
};
