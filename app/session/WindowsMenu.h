#pragma once

#include <QMainWindow>
#include <QTimer>

namespace Ui {
class WindowsMenu;
}

// The small menu of the floating amount window and of the tray icon: the pages of the main window,
// the settings window, logout and exit. It is a pop-up that never takes the focus from the POS:
// a click outside it or Esc closes it, as does choosing one of the first five entries.
//
// Qt closes its pop-ups when the application loses its activation. While the menu is opening
// (CoreTimings::menuOpeningMs after popupAt) such a loss is taken as the window system's answer
// to the menu's own activation, not as the cashier's doing, and the menu opens again: Qt
// activates a parentless pop-up shown while none of the program's windows has the focus, and
// under Wine with an X window manager that first activation hands the menu's window to the
// manager, which gives the focus back to the window that had it. Once the cashier closed the
// menu (Esc, a click outside, an entry) nothing opens it again.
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
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WindowsMenu();
    // From here on nothing opens the menu again until the next popupAt.
    void endOpening();
    // Closes the menu for good.
    void closeByCashier();
    // Gives the keys back to the current form, where they were before the menu opened.
    void handKeysBack();

    Ui::WindowsMenu* ui;
    // Runs while the menu is opening; stopped when the cashier or the program closes it.
    QTimer m_opening;
    // Armed when something else than the cashier closed the menu while opening, until the
    // current event is handled: the close was the loss of activation when that event was it.
    QTimer m_closedWhileOpening;
    // Shows the menu again once Qt is done with the loss of activation that closed it.
    QTimer m_reopen;
};
