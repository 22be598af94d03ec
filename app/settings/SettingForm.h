#pragma once

#include "ui/BaseForm.h"

#include <QPixmap>

class QLabel;
class QToolButton;

// "设置": the settings window. It shows who is logged in (the shop's logo in a circle, the
// cashier's name, the shop's name) and the program version, and opens the settings pages with
// its eight buttons; a page takes the window's place on the screen and comes back to it on Esc.
// Made once by the window switcher (KvUiManage::showForm<SettingForm>) and never deleted.
class SettingForm : public BaseForm {
    Q_OBJECT
public:
    explicit SettingForm(QWidget* parent = nullptr);

    // Side of the logo circle.
    static constexpr int LOGO_SIDE = 80;

    // Puts the logo into its circle: scaled to 80 by 80 without smoothing and cut round; a null
    // picture gives an empty (transparent) circle. The end of the logo download.
    void setLogo(const QPixmap& picture);

public slots:
    void on_btnClose_clicked();
    void on_btnCheckout_clicked();
    void on_btnScan_clicked();
    void on_btnHandover_clicked();
    void on_btnAutoInput_clicked();
    void on_btnIdentify_clicked();
    void on_btnPrint_clicked();
    void on_btnShortcutKey_clicked();
    void on_btnSystem_clicked();

protected:
    // Fetches the shop's logo again and shows the cashier's and the shop's names.
    void initView() override;

private:
    QToolButton* makeToolButton(const QString& name, const QString& text, const QString& icon);

    QLabel* imgHead = nullptr;
    QLabel* lbAccount = nullptr;
    QLabel* lbSubbranch = nullptr;
    QLabel* lbVersion = nullptr;
    // Counts the downloads started; only the newest one's picture is shown.
    int m_logoRequest = 0;
};
