#pragma once

#include "SettingPageForm.h"

#include "model/settings/SettingIdentify.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <qwindowdefs.h>

class Button;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class WindowPicker;

// "识别设置": whether the amount due is captured from the POS, and how (SettingIdentify): from the
// POS's serial traffic to its customer display (a port, a process, or a virtual port relayed to
// the real display, with the search for the display's port), from the text of a POS control picked
// with the mouse, or from the digits of a screen area cut from a still of the screen. Every choice
// is previewed on the spot: the picked control's text, the cut area's image and the amount read
// from it. A save replaces the shared copy and starts capture anew (or stops it).
//
// The page hides itself while the cashier picks a control or cuts an area; coming back from that
// it keeps the unsaved choices (the reload is skipped once). The picked control, the cut area and
// the window under it are kept for the life of the page.
class SettingIdentifyForm : public SettingPageForm {
    Q_OBJECT
public:
    explicit SettingIdentifyForm(QWidget* parent = nullptr);

    static const QString NO_WINDOW_TEXT;    // "请选择一个目标窗体作为金额识别窗体"
    static const QString NO_CUT_TEXT;       // "请截取一个有效区域用做识别"
    static const QString TICK_RANGE_TEXT;   // "截取频率为500-5000ms,请重新输入"
    static const QString NO_PORT_TEXT;      // "当前没有选择串口"
    static const QString NO_PROCESS_TEXT;   // "请输入进程名"
    static const QString NO_REAL_PORT_TEXT; // "当前没有选择真实客显"
    static const QString NO_AREA_TEXT;      // "请截取一个有效区域作为识别区域"
    static constexpr int MIN_CUT_TICK_MS = 500;
    static constexpr int MAX_CUT_TICK_MS = 5000;
    // The choices of cbMultiple, in order; no selection saves the first.
    static const double MULTIPLES[5];

    // The page's own copy, made anew on every show that reloads.
    QPointer<SettingIdentify> setting;
    // The area last cut or refreshed (screen coordinates of the primary screen), the top-level
    // window under its top-left corner, and the POS control picked with the mouse.
    QRect cutRect;
    WId cutTargetHwnd = 0;
    WId pickedHwnd = 0;

public slots:
    // The port the search dialog found: selected in a fresh list of ports, then saved through the
    // save button's click guard (a port no longer present leaves no selection, and the save says
    // so).
    void refreshSelectCom(QString com);
    // A cut image and its area: shown, and the amount recognised in it.
    void cut_pixmap(QPixmap pixmap, QRect rect);
    void on_btnCut_clicked();
    void on_btnRefresh_clicked();
    void on_btnHwndChoose_clicked();
    void on_btnAutoSelectCom_clicked();
    void on_cbIdentifyType_currentIndexChanged(int index);
    void on_cbComType_currentIndexChanged(int index);
    void on_cbIsIdentify_stateChanged(int state);

protected:
    void reload() override;
    BaseSetting* readControls() override;
    void updateShared() override;
    void applySaved() override;
    // Enter goes through the save button's click guard.
    void onEnter() override;

private:
    void buildSerialRows(QWidget* parent);
    void buildImageRows(QWidget* parent);
    void buildWindowRows(QWidget* parent);
    void onWindowPicked(WId window);
    // Hides the current form for a screen grab and waits until it is off the screen; the next
    // show keeps the page as it is.
    void hideForGrab();
    bool hasCutImage() const;
    void setCutImage(const QPixmap& pixmap);
    // The checks of the chosen mode and its fields copied into the own settings; false after a
    // message.
    bool readDisplay();
    bool readWindow();
    bool readImage();

    QCheckBox* cbIsIdentify = nullptr;
    QCheckBox* cbIsCanChangeAmount = nullptr;
    QCheckBox* cbIsTips = nullptr;
    QComboBox* cbIdentifyType = nullptr;

    QWidget* layoutCom = nullptr;
    QComboBox* cbComType = nullptr;
    QComboBox* cbAmountType = nullptr;
    QLineEdit* etDisturbData = nullptr;
    QWidget* layoutComType1 = nullptr;
    QComboBox* cbCom = nullptr;
    Button* btnAutoSelectCom = nullptr;
    QWidget* layoutComType3 = nullptr;
    QComboBox* cbTranspondCom = nullptr;
    QWidget* layoutComType2 = nullptr;
    QLineEdit* etProcessName = nullptr;

    QWidget* layoutCapture = nullptr;
    QComboBox* cbCaptureType = nullptr;
    QComboBox* cbMultiple = nullptr;
    QLineEdit* etCutTick = nullptr;
    QCheckBox* cbFixedPoint = nullptr;
    QLabel* lbCutImage = nullptr;
    QLabel* lbCaptureAmount = nullptr;
    Button* btnRefresh = nullptr;

    QWidget* layoutHwnd = nullptr;
    QLabel* lbHwndAmount = nullptr;

    QWidget* layoutSpace = nullptr;
    Button* btnSave = nullptr;

    WindowPicker* m_picker = nullptr;
    // The cut image as it was cut (lbCutImage shows it scaled to fit).
    QPixmap m_cutImage;
};
