#pragma once

#include <QMainWindow>

namespace Ui {
class WindowsMenu;
}

// The small menu of the floating amount window and of the tray icon: the pages of the main window,
// the settings window, logout and exit. It is a pop-up that never takes the focus from the POS:
// a click outside it or Esc closes it, as does choosing one of the first five entries.
//
// One instance, made on first use and never deleted. GUI thread only.
class WindowsMenu : public QMainWindow {
    Q_OBJECT
public:
    static WindowsMenu* getInstance();
    // Closes the menu when it was made and is open (at logout); makes nothing.
    static void closeMenu();

    ~WindowsMenu() override;

    // Shows the menu with its top-left corner at (x, y), or where it was last when both are 0,
    // and stops the current form's foreground timer so that the form does not cover it.
    void popupAt(int x, int y);

private slots:
    void on_btnCheckout_clicked();
    void on_btnTrade_clicked();
    void on_btnSettle_clicked();
    void on_btnHandover_clicked();
    void on_btnSetting_clicked();
    void on_btnLogout_clicked();
    void on_btnExit_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WindowsMenu();

    Ui::WindowsMenu* ui;
};
